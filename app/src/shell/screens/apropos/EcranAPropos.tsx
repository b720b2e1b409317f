// About: the application, its version and purpose, and its maker.

import { application, EDITEUR } from '../../../catalogue';
import { LogoEditeur } from '../../frame/LogoEditeur';
import { CachetEditeur, SignatureEditeur } from './VisuelsEditeur';
import './apropos.css';

export function EcranAPropos() {
  return (
    <div className="korvel-apropos korvel-carte" data-testid="ecran-apropos">
      <div className="korvel-apropos-entete">
        <img className="korvel-apropos-logo" src="./favicon.svg" alt="" />
        <LogoEditeur grand />
        <div>
          <h1>À propos — {application.nom}</h1>
          <p className="korvel-texte-discret">Version publique {application.version}</p>
        </div>
      </div>
      <p>{application.finalite}</p>
      <p>
        Version publique : {application.version}
        <br />
        Assistance WhatsApp : <strong className="korvel-insecable">{EDITEUR.telephoneSupport}</strong> ·{' '}
        {EDITEUR.courriel}
        <br />
        Site web : {EDITEUR.siteWeb}
      </p>
      <hr className="korvel-apropos-filet" />
      <section className="korvel-apropos-editeur" aria-label="Éditeur officiel">
        <h2>Éditeur officiel</h2>
        <p className="korvel-apropos-slogan">{EDITEUR.slogan}</p>
        <div className="korvel-apropos-visuels">
          <SignatureEditeur />
          <CachetEditeur />
        </div>
        <p className="korvel-apropos-signataire">{EDITEUR.signataire}</p>
      </section>
    </div>
  );
}
