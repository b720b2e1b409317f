// Asked before leaving a form with unsaved changes.

import { Modale } from '../../ui/Modale';

export interface DialogueProtectionProps {
  onContinuer: () => void;
  onQuitter: () => void;
}

export function DialogueProtection({ onContinuer, onQuitter }: DialogueProtectionProps) {
  return (
    <Modale libelle="Quitter le formulaire en cours" testId="modal-protection-nav">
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
    </Modale>
  );
}
