// The workspace's document preview: the records it names, in the orientation chosen for its kind of
// document, with the workspace's message line as its status.

import { useMemo } from 'react';
import { ApercuDocument, errorText, setOrientation } from '../../documents';
import type { Orientation } from '../../documents';
import { documentContext } from '../actions/documents';
import { useEspace } from '../state/espace';
import type { DemandeApercu } from '../state/workspaceState';
import { shareRecord } from '../whatsapp';

export function ApercuModule({ demande }: { readonly demande: DemandeApercu }) {
  const { config, props, etat, envoyer, donnees } = useEspace();
  const { structure, devise } = props;
  const kind = demande.typeDocument === 'fiche' ? 'fiche' : 'liste';
  const records = useMemo(() => {
    const byId = new Map(donnees.records.map((record) => [record.id, record]));
    return demande.ids.flatMap((id) => byId.get(id) ?? []);
  }, [donnees.records, demande.ids]);
  const context = useMemo(() => documentContext(config, structure, devise), [config, structure, devise]);
  const { orientations, layout } = etat;
  const request = useMemo(
    () => ({
      titre: demande.titre,
      typeDocument: demande.typeDocument,
      orientation: orientations[kind],
      enregistrements: records,
      disposition: layout,
    }),
    [demande.titre, demande.typeDocument, orientations, kind, records, layout],
  );
  const message = (texte: string) => envoyer({ type: 'afficher-message', texte });
  const single = demande.typeDocument === 'fiche' && records.length === 1 ? records[0] : undefined;
  const partager = single
    ? () =>
        shareRecord({ module: config, record: single, structure, devise }).then(message, (error: unknown) =>
          message(errorText(error)),
        )
    : undefined;
  const changerOrientation = (orientation: Orientation) => {
    setOrientation(kind, orientation);
    envoyer({ type: 'orientation-choisie', document: kind, orientation });
  };
  return (
    <ApercuDocument
      context={context}
      request={request}
      onChangerOrientation={changerOrientation}
      onFermer={() => envoyer({ type: 'fermer-sous-vue' })}
      onMessage={message}
      statutOperation={etat.message}
      {...(partager && { onPartager: partager })}
    />
  );
}
