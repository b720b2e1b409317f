import { useEspace } from '../state/espace';
import type { StoredRecord } from '../../store';
import { RecordForm } from './RecordForm';

/** The form view: the record form wired to the workspace. */
export function VueFormulaire({ edition }: { edition: StoredRecord | null }) {
  const { config, props, etat, envoyer, donnees, ecrire, formulaire } = useEspace();
  const entrainer = props.modeFormation ? undefined : props.onEntrainerFormulaire;
  return (
    <RecordForm
      ref={formulaire}
      config={config}
      enregistrement={edition}
      droits={etat.droits}
      devise={props.devise}
      modeFormation={props.modeFormation}
      listesReference={donnees.listesReference}
      ecrire={ecrire}
      onEnregistre={(_record, message) => envoyer({ type: 'enregistre', message })}
      onQuitter={() => envoyer({ type: 'revenir-liste' })}
      onDonneesModifiees={async () => {
        await donnees.recharger();
        props.onDonneesModifiees();
      }}
      onMessage={(texte) => envoyer({ type: 'afficher-message', texte })}
      onDirtyChange={props.onDirtyChange}
      onEntrainer={entrainer ? () => entrainer(config.id) : undefined}
    />
  );
}
