import { recordLabel } from '../../catalogue';
import type { StoredRecord } from '../../store';
import { Modale } from '../../ui/Modale';
import { SurfaceActions } from '../actions/SurfaceActions';
import { useEspace } from '../state/espace';

/** The phone list's sheet of actions for one row. */
export function FeuilleActionsLigne({ record }: { record: StoredRecord }) {
  const { config, envoyer } = useEspace();
  const label = recordLabel(record);
  const fermer = () => envoyer({ type: 'fermer-sous-vue' });
  return (
    <Modale
      forme="feuille"
      libelle={`Actions — ${label}`}
      testId={`menu-actions-ligne-${config.id}`}
      onVoile={fermer}
    >
      <div className="korvel-feuille-barre">
        <button
          type="button"
          className="korvel-btn korvel-btn-discret"
          data-testid="btn-retour-actions-ligne"
          onClick={fermer}
        >
          Retour
        </button>
        <strong className="korvel-feuille-titre">{label}</strong>
        <button
          type="button"
          className="korvel-btn korvel-btn-discret"
          data-testid="btn-fermer-actions-ligne"
          onClick={fermer}
        >
          Fermer
        </button>
      </div>
      <SurfaceActions surface="feuille-ligne" record={record} className="korvel-feuille-items" />
    </Modale>
  );
}
