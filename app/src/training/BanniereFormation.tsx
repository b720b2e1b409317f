// Across the top of the shell while training mode is on: what is being worked on, and the way back.

export function BanniereFormation({ onQuitter }: { readonly onQuitter: () => void }) {
  return (
    <div className="korvel-banniere-formation" role="status" data-testid="banniere-formation">
      <span>Mode formation — Données fictives isolées</span>
      <button type="button" className="korvel-btn" data-testid="btn-quitter-formation" onClick={onQuitter}>
        Revenir au mode opérationnel
      </button>
    </div>
  );
}
