export function MessageInfo({ message, onFermer }: { message: string; onFermer: () => void }) {
  if (message === '') return null;
  return (
    <div className="korvel-message korvel-espace-message" role="status" data-testid="message-info-module">
      <span>{message}</span>
      <button
        type="button"
        className="korvel-btn korvel-btn-discret"
        aria-label="Fermer le message"
        onClick={onFermer}
      >
        Fermer
      </button>
    </div>
  );
}
