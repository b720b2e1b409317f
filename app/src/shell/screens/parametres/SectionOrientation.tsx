// Default orientation of each kind of printed or exported document.

import { useState } from 'react';
import { readOrientations, resetOrientations, SelecteurOrientation } from '../../../documents';
import { Icone } from '../../../ui/Icone';
import { ORIENTATION_ROWS, ORIENTATIONS_RESET_MESSAGE, orientationSavedMessage } from './settingsTexts';

export function SectionOrientation({ onMessage }: { onMessage: (message: string) => void }) {
  // Read each time the screen is entered: the workspace may have changed them since.
  const [orientations, setOrientations] = useState(readOrientations);
  return (
    <section
      className="korvel-carte korvel-parametres-section"
      id="param-orientation"
      data-testid="bloc-orientation-parametres"
    >
      <h2 className="korvel-titre-carte">Orientation par défaut des impressions et exports PDF</h2>
      <p className="korvel-texte-discret">
        Choisissez l'orientation mémorisée (Portrait ou Paysage) pour vos impressions directes et fichiers
        PDF. Vous pouvez aussi la modifier à tout moment juste avant d'imprimer ou d'exporter.
      </p>
      <div className="korvel-orientation-lignes">
        {ORIENTATION_ROWS.map((row) => (
          <div key={row.type} className="korvel-orientation-ligne">
            <span className="korvel-orientation-ligne-libelle">{row.libelle}</span>
            <SelecteurOrientation
              type={row.type}
              valeur={orientations[row.type]}
              prefixe={`param-orientation-${row.type}`}
              onChange={(orientation) => {
                setOrientations(readOrientations());
                onMessage(orientationSavedMessage(row.type, orientation));
              }}
            />
          </div>
        ))}
      </div>
      <button
        type="button"
        className="korvel-btn"
        data-testid="btn-reset-orientation"
        onClick={() => {
          setOrientations(resetOrientations());
          onMessage(ORIENTATIONS_RESET_MESSAGE);
        }}
      >
        <Icone nom="actualiser" />
        Rétablir les recommandations (Portrait / Paysage)
      </button>
    </section>
  );
}
