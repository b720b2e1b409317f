// Asked before leaving a form with unsaved changes.

export interface DialogueProtectionProps {
  onContinuer: () => void;
  onQuitter: () => void;
}

export function DialogueProtection({ onContinuer, onQuitter }: DialogueProtectionProps) {
  return (
    <div className="korvel-voile">
      <div
        className="korvel-modale"
        role="dialog"
        aria-modal="true"
        aria-label="Quitter le formulaire en cours"
        data-testid="modal-protection-nav"
      >
        <h2>Modifications non enregistrées</h2>
        <p>
          Un formulaire en cours comporte des modifications non enregistrées. Voulez-vous rester sur ce
          formulaire ou quitter sans enregistrer ?
        </p>
        <div className="korvel-modale-actions">
          <button
            type="button"
            className="korvel-btn korvel-btn-destructif"
            data-testid="btn-quitter-sans-enregistrer"
            onClick={onQuitter}
          >
            Quitter sans enregistrer
          </button>
          <button
            type="button"
            className="korvel-btn korvel-btn-primaire"
            data-testid="btn-continuer-saisie"
            onClick={onContinuer}
            autoFocus
          >
            Continuer la saisie
          </button>
        </div>
      </div>
    </div>
  );
}
