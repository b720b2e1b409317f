// The certificate sheet: an A4-like preview of a certificate or the diploma, and its PDF download.

import { application } from '../catalogue';
import { ISSUE_PLACE, ISSUER, certificateTitle, isDiploma, sheetStatement, svgDataUrl } from '../documents';
import type { CertificateRequest } from '../documents';
import { Modale } from '../ui/Modale';
import { sheetHeading } from './screenTexts';

export interface FeuilleTitreProps {
  readonly titre: CertificateRequest;
  /** The screen's message line, shown here too while the sheet covers the screen. */
  readonly message: string;
  readonly enCours: boolean;
  readonly onTelecharger: () => void;
  readonly onFermer: () => void;
}

export function FeuilleTitre({ titre, message, enCours, onTelecharger, onFermer }: FeuilleTitreProps) {
  const diplome = isDiploma(titre);
  return (
    <Modale libelle="Titre officiel KORVEL" testId="feuille-titre" className="korvel-modale-titre">
      <div className="korvel-modale-titre-entete">
        <h2 className="korvel-titre-carte">{sheetHeading(diplome)}</h2>
        <button type="button" className="korvel-btn korvel-btn-discret" onClick={onFermer}>
          Fermer
        </button>
      </div>
      <div className="korvel-titre-cadre">
        <div className="korvel-titre-page" data-testid="apercu-titre">
          <div className="korvel-titre-bande" aria-hidden="true" />
          <div className="korvel-titre-entete">
            <div className="korvel-titre-emetteur">
              <strong>{ISSUER.marque}</strong>
              <em>{ISSUER.slogan}</em>
              <span>WhatsApp officiel : {ISSUER.telephone}</span>
            </div>
            <img className="korvel-titre-logo" src={svgDataUrl(ISSUER.logoSvg)} alt={ISSUER.marque} />
            <div className="korvel-titre-meta">
              <strong>Réf. : {titre.reference}</strong>
              <span>Réussite : {titre.dateReussite}</span>
              <span>Délivré le : {titre.dateDelivrance}</span>
            </div>
          </div>
          <div className="korvel-titre-filets" aria-hidden="true" />
          <p className="korvel-titre-intitule">{certificateTitle(titre)}</p>
          <p className="korvel-titre-decerne">Décerné à</p>
          <p className="korvel-titre-apprenant">{titre.apprenant}</p>
          <p className="korvel-titre-declaration">{sheetStatement(titre, application)}</p>
          <div className="korvel-titre-signature">
            <span className="korvel-titre-lieu">
              Fait à {ISSUE_PLACE}, le {titre.dateDelivrance}
            </span>
            <strong className="korvel-titre-pour">POUR {ISSUER.marque}</strong>
            <strong className="korvel-titre-fonction">{ISSUER.signataireTitre}</strong>
            <div className="korvel-titre-visuels">
              <img src={svgDataUrl(ISSUER.signatureSvg)} alt="Signature" />
              <img src={svgDataUrl(ISSUER.cachetSvg)} alt="Cachet" />
            </div>
            <div className="korvel-titre-filet-or" aria-hidden="true" />
            <strong className="korvel-titre-signataire">{ISSUER.signataireNom}</strong>
          </div>
        </div>
      </div>
      {message ? (
        <p className="korvel-message" role="status" data-testid="message-titre">
          {message}
        </p>
      ) : null}
      <div className="korvel-modale-actions">
        <button
          type="button"
          className="korvel-btn korvel-btn-primaire"
          data-testid="telecharger-titre-pdf"
          disabled={enCours}
          onClick={onTelecharger}
        >
          Télécharger en PDF officiel
        </button>
      </div>
    </Modale>
  );
}
