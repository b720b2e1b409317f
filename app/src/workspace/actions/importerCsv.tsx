import { useRef } from 'react';
import type { ChangeEvent, KeyboardEvent } from 'react';
import { systemClock } from '../../catalogue';
import { Icone } from '../../ui/Icone';
import { importCsvFile } from '../csv/importCsvFile';
import { importProgressMessage } from '../csv/messages';
import type { ActionControle, ContexteAction } from './types';

async function importChosenFile(fichier: File, contexte: ContexteAction): Promise<void> {
  const { module, droits, ecrire, envoyer } = contexte;
  const resultat = await importCsvFile({
    module,
    fichier,
    peutEcrire: droits.peutEcrire,
    ecrire,
    clock: systemClock,
    onProgress: (faites, total) =>
      envoyer({ type: 'afficher-message', texte: importProgressMessage(faites, total) }),
  });
  envoyer({
    type: resultat.importees > 0 || resultat.ok ? 'donnees-ecrites' : 'afficher-message',
    texte: resultat.message,
  });
}

/** A button-looking label around a hidden file input, so the system's own file chooser opens. */
function ImporterCsv({ contexte }: { contexte: ContexteAction }) {
  const { module } = contexte;
  const input = useRef<HTMLInputElement>(null);
  const clavier = (event: KeyboardEvent<HTMLLabelElement>) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    input.current?.click();
  };
  const choisir = (event: ChangeEvent<HTMLInputElement>) => {
    const fichier = event.target.files?.[0];
    // Emptied at once, so that choosing the same file again is seen as a new choice.
    event.target.value = '';
    if (!fichier) return;
    // The phone's drawer closes only now: closing it on the press would remove the chooser it holds.
    contexte.envoyer({ type: 'fermer-outils' });
    void importChosenFile(fichier, contexte);
  };
  return (
    <label
      className="korvel-btn"
      role="button"
      tabIndex={0}
      data-testid={`importer-csv-${module.id}`}
      title="Importer des fiches depuis un fichier CSV"
      onKeyDown={clavier}
    >
      <Icone nom="importer" petite />
      Importer CSV
      <input
        ref={input}
        type="file"
        accept=".csv,text/csv"
        hidden
        data-testid={`input-importer-csv-${module.id}`}
        onChange={choisir}
      />
    </label>
  );
}

/** "Importer CSV", among the tools, for accounts that may write. */
export const importerCsv: ActionControle = {
  id: 'importer-csv',
  visible: ({ surface, droits }) => surface === 'outils' && droits.peutEcrire,
  Controle: ImporterCsv,
};
