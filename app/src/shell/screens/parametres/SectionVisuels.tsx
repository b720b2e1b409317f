// Logo, signature and stamp images for documents, each with the flag that prints it.

import { useRef } from 'react';
import type { ChangeEvent, KeyboardEvent } from 'react';
import {
  HANDWRITTEN_MESSAGE,
  IDENTITY_IMAGE_ROWS,
  IDENTITY_SAVED_MESSAGE,
  IMAGE_PICKER_ACCEPT,
  importIdentityImage,
  withHandwrittenSignature,
} from '../../../accounts';
import type { Account, IdentityImageRow, OrganisationIdentity } from '../../../accounts';
import { localStore } from '../../../store';
import { Icone } from '../../../ui/Icone';
import { saveIdentityWithMessage } from './identitySave';

export interface SectionVisuelsProps {
  compte: Account;
  structure: OrganisationIdentity;
  onStructureChange: (structure: OrganisationIdentity) => void;
  onMessage: (message: string) => void;
}

/** A button-looking label around a hidden file input, reachable and pressed with the keyboard too. */
function BoutonImport({
  row,
  onFichier,
}: {
  row: IdentityImageRow;
  onFichier: (event: ChangeEvent<HTMLInputElement>) => void;
}) {
  const input = useRef<HTMLInputElement>(null);
  const clavier = (event: KeyboardEvent<HTMLLabelElement>) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    input.current?.click();
  };
  return (
    <label
      className="korvel-btn korvel-visuel-import"
      role="button"
      tabIndex={0}
      data-testid={`importer-${row.champ}`}
      onKeyDown={clavier}
    >
      <Icone nom="importer" />
      {row.libelleImport}
      <input ref={input} type="file" accept={IMAGE_PICKER_ACCEPT} hidden onChange={onFichier} />
    </label>
  );
}

export function SectionVisuels({ compte, structure, onStructureChange, onMessage }: SectionVisuelsProps) {
  const save = async (next: OrganisationIdentity, message: string) => {
    onStructureChange(next);
    onMessage(await saveIdentityWithMessage(compte, next, message));
  };

  const importImage = async (row: IdentityImageRow, event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    // Cleared so that picking the same file again still counts as a change.
    event.target.value = '';
    if (!file) return;
    try {
      const result = await importIdentityImage(await localStore(), structure, row, file, compte.identifiant);
      if (result.ok) onStructureChange(result.identity);
      onMessage(result.message);
    } catch (error) {
      onMessage(`Enregistrement impossible : ${error instanceof Error ? error.message : String(error)}`);
    }
  };

  return (
    <section className="korvel-carte korvel-parametres-section" id="param-visuels">
      <h2 className="korvel-titre-carte">Logo, signature et cachet client sur vos documents A4 (UNI-17)</h2>
      <div className="korvel-visuels">
        {IDENTITY_IMAGE_ROWS.map((row) => {
          const image = structure[row.champ];
          return (
            <div key={row.champ} className="korvel-visuel-ligne" data-testid={`visuel-${row.champ}`}>
              <BoutonImport row={row} onFichier={(event) => void importImage(row, event)} />
              <label className="korvel-case">
                <input
                  type="checkbox"
                  checked={structure[row.drapeau]}
                  onChange={(event) =>
                    void save({ ...structure, [row.drapeau]: event.target.checked }, IDENTITY_SAVED_MESSAGE)
                  }
                />
                {row.libelleCase}
              </label>
              {image ? (
                <span className="korvel-visuel-apercu" style={{ maxWidth: row.largeurMaxApercu }}>
                  <img src={image} alt="" />
                </span>
              ) : null}
            </div>
          );
        })}
      </div>
      <button
        type="button"
        className="korvel-btn"
        data-testid="btn-retour-manuscrit"
        onClick={() => void save(withHandwrittenSignature(structure), HANDWRITTEN_MESSAGE)}
      >
        <Icone nom="modifier" />
        Retour au manuscrit
      </button>
    </section>
  );
}
