// The settings screen (owner only): identity and visuals of documents, default orientations, display
// of forms, and the sample records.

import type { Account, OrganisationIdentity } from '../../../accounts';
import { Icone } from '../../../ui/Icone';
import type { OuvertureSauvegarde } from '../../backup/DialogueSauvegarde';
import { SectionAffichage } from './SectionAffichage';
import { SectionIdentite } from './SectionIdentite';
import { SectionOrientation } from './SectionOrientation';
import { SectionVisuels } from './SectionVisuels';
import './parametres.css';

export interface EcranParametresProps {
  compte: Account;
  structure: OrganisationIdentity;
  onStructureChange: (structure: OrganisationIdentity) => void;
  /** The message box's text, kept by the shell while other screens are visited. */
  message: string;
  onMessage: (message: string) => void;
  onDonneesModifiees: () => Promise<void>;
  /** Opens the backup dialog, which the shell holds above every screen. */
  onSauvegarde: (ouverture: OuvertureSauvegarde) => void;
}

const RUBRIQUES = [
  ['param-identite', 'Identité'],
  ['param-visuels', 'Visuels A4'],
  ['param-orientation', 'Orientation'],
  ['param-affichage', 'Affichage'],
] as const;

export function EcranParametres(props: EcranParametresProps) {
  const { compte, structure, onStructureChange, message, onMessage } = props;
  return (
    <div className="korvel-parametres" data-testid="ecran-parametres">
      <nav className="korvel-parametres-rubriques korvel-phone-only" aria-label="Rubriques des paramètres">
        {RUBRIQUES.map(([ancre, libelle]) => (
          <a
            key={ancre}
            href={`#${ancre}`}
            onClick={(event) => {
              event.preventDefault();
              document.getElementById(ancre)?.scrollIntoView({ block: 'start' });
            }}
          >
            {libelle}
          </a>
        ))}
      </nav>
      {message ? (
        <div
          className="korvel-message korvel-parametres-message"
          data-testid="message-parametres"
          role="status"
        >
          <span>{message}</span>
          <button type="button" className="korvel-btn korvel-btn-discret" onClick={() => onMessage('')}>
            <Icone nom="fermer" petite />
            Fermer
          </button>
        </div>
      ) : null}
      <SectionIdentite
        compte={compte}
        structure={structure}
        onStructureChange={onStructureChange}
        onMessage={onMessage}
      />
      <SectionVisuels
        compte={compte}
        structure={structure}
        onStructureChange={onStructureChange}
        onMessage={onMessage}
      />
      <SectionOrientation onMessage={onMessage} />
      <SectionAffichage
        compte={compte}
        onMessage={onMessage}
        onDonneesModifiees={props.onDonneesModifiees}
        onSauvegarde={props.onSauvegarde}
      />
    </div>
  );
}
