import { recordLabel } from '../../catalogue';
import type { StoredRecord } from '../../store';
import { Modale } from '../../ui/Modale';

interface Props {
  moduleId: string;
  record: StoredRecord;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  onFermer: () => void;
  onOuvrir: () => void;
  onModifier: () => void;
  onSupprimer: () => void;
}

export function FeuilleActionsLigne({
  moduleId,
  record,
  peutEcrire,
  peutSupprimer,
  onFermer,
  onOuvrir,
  onModifier,
  onSupprimer,
}: Props) {
  const label = recordLabel(record);
  return (
    <Modale
      forme="feuille"
      libelle={`Actions — ${label}`}
      testId={`menu-actions-ligne-${moduleId}`}
      onVoile={onFermer}
    >
      <div className="korvel-feuille-barre">
        <button
          type="button"
          className="korvel-btn korvel-btn-discret"
          data-testid="btn-retour-actions-ligne"
          onClick={onFermer}
        >
          Retour
        </button>
        <strong className="korvel-feuille-titre">{label}</strong>
        <button
          type="button"
          className="korvel-btn korvel-btn-discret"
          data-testid="btn-fermer-actions-ligne"
          onClick={onFermer}
        >
          Fermer
        </button>
      </div>
      <div className="korvel-feuille-items">
        <button
          type="button"
          className="korvel-feuille-item"
          data-testid={`action-ouvrir-${moduleId}`}
          onClick={onOuvrir}
        >
          Ouvrir la fiche détaillée
        </button>
        {peutEcrire ? (
          <button
            type="button"
            className="korvel-feuille-item"
            data-testid={`modifier-ligne-${moduleId}`}
            onClick={onModifier}
          >
            Modifier l&apos;enregistrement
          </button>
        ) : null}
        {peutSupprimer ? (
          <button
            type="button"
            className="korvel-feuille-item korvel-feuille-item-destructif"
            onClick={onSupprimer}
          >
            Supprimer
          </button>
        ) : null}
      </div>
    </Modale>
  );
}
