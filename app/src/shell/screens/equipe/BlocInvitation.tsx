// The invitation on display: code, exact link, the message to send, the copy and WhatsApp buttons and
// the QR code of the link.

import { useMemo } from 'react';
import { qrCodeDataUrl } from '../../../documents/qr';
import type { Invitation } from '../../../team/owner';
import { Icone } from '../../../ui/Icone';

/** Drawn size of the QR code; the picture itself is made at 200 px and scaled down crisp. */
const QR_SIZE_PX = 200;
const QR_DRAWN_PX = 176;

export interface BlocInvitationProps {
  invitation: Invitation;
  message: string;
  onCopierLien: () => void;
  onCopierMessage: () => void;
  onWhatsApp: () => void;
}

export function BlocInvitation({
  invitation,
  message,
  onCopierLien,
  onCopierMessage,
  onWhatsApp,
}: BlocInvitationProps) {
  const qr = useMemo(() => qrCodeDataUrl(invitation.lien_local, QR_SIZE_PX), [invitation.lien_local]);
  return (
    <div className="korvel-equipe-invitation" data-testid="bloc-invitation">
      <div className="korvel-equipe-invitation-texte">
        <p className="korvel-equipe-code">
          Code d'invitation 15 minutes : <strong data-testid="code-invitation">{invitation.code}</strong>
        </p>
        <p className="korvel-equipe-lien">
          Lien exact : <span data-testid="lien-invitation">{invitation.lien_local}</span>
        </p>
        <pre className="korvel-equipe-message-invitation" data-testid="message-invitation">
          {message}
        </pre>
        <div className="korvel-equipe-boutons">
          <button type="button" className="korvel-btn" data-testid="btn-copier-lien" onClick={onCopierLien}>
            <Icone nom="copier" />
            Copier le lien
          </button>
          <button
            type="button"
            className="korvel-btn"
            data-testid="btn-copier-invitation"
            onClick={onCopierMessage}
          >
            <Icone nom="copier" />
            Copier l'invitation
          </button>
          <button
            type="button"
            className="korvel-btn korvel-btn-primaire"
            data-testid="btn-whatsapp-invitation"
            onClick={onWhatsApp}
          >
            <Icone nom="whatsapp" />
            Envoyer sur WhatsApp
          </button>
        </div>
      </div>
      <figure className="korvel-equipe-qr">
        <img
          src={qr}
          width={QR_DRAWN_PX}
          height={QR_DRAWN_PX}
          alt={`QR Code du lien ${invitation.lien_local}`}
          data-testid="qr-invitation"
        />
        <figcaption>Scanner pour rejoindre</figcaption>
      </figure>
    </div>
  );
}
