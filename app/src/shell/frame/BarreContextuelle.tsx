// Phones only: Back, the screen's title, and a way home.

import { Icone } from '../../ui/Icone';

export interface BarreContextuelleProps {
  titre: string;
  afficherAccueil: boolean;
  onRetour: () => void;
  onAccueil: () => void;
}

export function BarreContextuelle({ titre, afficherAccueil, onRetour, onAccueil }: BarreContextuelleProps) {
  return (
    <div className="korvel-barre-contextuelle korvel-phone-only korvel-no-print">
      <button
        type="button"
        className="korvel-btn korvel-btn-discret"
        data-testid="btn-retour-contextuel"
        onClick={onRetour}
      >
        <Icone nom="chevron-gauche" />
        Retour
      </button>
      <h1 className="korvel-barre-contextuelle-titre">{titre}</h1>
      {afficherAccueil ? (
        <button
          type="button"
          className="korvel-btn korvel-btn-discret"
          data-testid="btn-accueil-contextuel"
          onClick={onAccueil}
        >
          <Icone nom="accueil" />
          Accueil
        </button>
      ) : (
        <span className="korvel-barre-contextuelle-espace" aria-hidden="true" />
      )}
    </div>
  );
}
