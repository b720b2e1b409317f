// The conflict dialog: the first conflict of the list, its two versions side by side, and the choice of
// the version to keep. Shown while the list is not empty; "Reporter" and Back drop the whole list.

import { useState } from 'react';
import { Icone } from '../../ui/Icone';
import { Modale } from '../../ui/Modale';
import { conflictRows, conflictTitle, moduleName, versionOf } from './conflictRows';
import type { ChoixConflit, Conflit } from './types';
import './conflits.css';

export interface DialogueConflitsProps {
  readonly conflits: readonly Conflit[];
  /** Settles the first conflict; the dialog's buttons stay disabled until it resolves. */
  readonly onResoudre: (conflit: Conflit, choix: ChoixConflit) => Promise<void>;
  readonly onFermer: () => void;
}

const TEXTE =
  "Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la version à conserver : aucune donnée n'est écrasée silencieusement.";

const BADGES = { wifi: 'Conflit Wi-Fi (HTTP 409)', paquet: 'Conflit paquet local (.json)' } as const;

export function DialogueConflits({ conflits, onResoudre, onFermer }: DialogueConflitsProps) {
  const [occupe, setOccupe] = useState(false);
  const conflit = conflits[0];
  if (!conflit) return null;

  async function resoudre(choix: ChoixConflit) {
    if (occupe || !conflit) return;
    setOccupe(true);
    try {
      await onResoudre(conflit, choix);
    } finally {
      setOccupe(false);
    }
  }

  return (
    <Modale
      libelle="Résolution de conflit de synchronisation"
      testId="modal-conflits-sync"
      className="korvel-conflits"
    >
      <div className="korvel-conflits-entete">
        <h2 className="korvel-titre-carte">{conflictTitle(conflits.length)}</h2>
        <button type="button" className="korvel-btn korvel-btn-discret" onClick={onFermer}>
          <Icone nom="fermer" />
          Reporter
        </button>
      </div>
      <p className="korvel-conflits-ligne">
        {`Module : ${moduleName(conflit.table)} · Fiche ${conflit.id.slice(0, 12)} · `}
        <span className="korvel-badge korvel-badge-orange">{BADGES[conflit.source]}</span>
      </p>
      <p className="korvel-texte-discret">{TEXTE}</p>
      <div className="korvel-conflits-defilement">
        <table className="korvel-tableau korvel-conflits-tableau">
          <thead>
            <tr>
              <th>Champ</th>
              <th>{`Ma version locale (v${versionOf(conflit.local)})`}</th>
              <th>{`Version distante / Maître (v${versionOf(conflit.distant)})`}</th>
            </tr>
          </thead>
          <tbody>
            {conflictRows(conflit).map((ligne) => (
              <tr
                key={ligne.cle}
                className={ligne.differe ? 'korvel-conflits-differe' : undefined}
                data-differe={ligne.differe ? 'oui' : undefined}
              >
                <td>{ligne.libelle}</td>
                <td>{ligne.local}</td>
                <td>{ligne.distant}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <div className="korvel-modale-actions">
        <button
          type="button"
          className="korvel-btn"
          data-testid="conflit-prendre-distant"
          disabled={occupe}
          onClick={() => void resoudre('distant')}
        >
          <Icone nom="importer" />
          Prendre la version distante
        </button>
        <button
          type="button"
          className="korvel-btn korvel-btn-primaire"
          data-testid="conflit-garder-local"
          disabled={occupe}
          onClick={() => void resoudre('local')}
        >
          <Icone nom="check" />
          Garder ma version locale
        </button>
      </div>
    </Modale>
  );
}
