// The bare header shown above the set-up assistant and the sign-in screen: logos and name only.

import { application } from '../catalogue';
import { LogoEditeur } from './frame/LogoEditeur';
import './startup.css';

export function EnTeteNu() {
  return (
    <header className="korvel-entete-nu korvel-no-print">
      <img className="korvel-entete-nu-logo" src="./favicon.svg" alt="" data-testid="logo-app-hdr" />
      <LogoEditeur className="korvel-desktop-only" />
      <span className="korvel-entete-nu-titre" data-testid="titre-app-header">
        {application.nom}
      </span>
    </header>
  );
}
