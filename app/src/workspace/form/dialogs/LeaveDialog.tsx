// Asked when leaving a form with unsaved input: keep typing, drop the input, or save first.

import { Modale } from '../../../ui/Modale';

interface LeaveDialogProps {
  readonly onContinuer: () => void;
  readonly onAbandonner: () => void;
  readonly onEnregistrer: () => void;
  readonly enregistrementEnCours: boolean;
}

export function LeaveDialog(props: LeaveDialogProps) {
  return (
    <Modale libelle="Modifications non enregistrées" testId="modal-protection-saisie">
      <h2>Modifications non enregistrées</h2>
      <p>
        Vous avez commencé à renseigner ce formulaire. Souhaitez-vous enregistrer avant de quitter ou
        abandonner vos modifications ?
      </p>
      <div className="korvel-modale-actions korvel-protection-actions">
        <button
          type="button"
          className="korvel-btn"
          data-testid="btn-continuer-saisie"
          onClick={props.onContinuer}
        >
          Continuer la saisie
        </button>
        <button
          type="button"
          className="korvel-btn korvel-btn-destructif"
          data-testid="btn-abandonner-saisie"
          onClick={props.onAbandonner}
        >
          Abandonner
        </button>
        <button
          type="button"
          className="korvel-btn korvel-btn-primaire"
          data-testid="btn-enregistrer-quitter"
          disabled={props.enregistrementEnCours}
          onClick={props.onEnregistrer}
        >
          Enregistrer
        </button>
      </div>
    </Modale>
  );
}
