// Opens WhatsApp with a prepared message: through the desktop host, which hands the click-to-chat link
// to the system, or in a new browser window that learns nothing of the page that opened it.

import { hasHost, ouvrirUrlExterne } from './host';

const CLICK_TO_CHAT = 'https://wa.me/';
/**
 * No fixed recipient: a link without digits lets WhatsApp ask whom to send the message to, so a record
 * summary or an invitation never goes to a number the user did not choose.
 */
export const NUMERO_WHATSAPP_PAR_DEFAUT = '';

export const MESSAGE_WHATSAPP_OUVERT =
  "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.";

export interface ResultatWhatsApp {
  readonly ok: true;
  readonly url: string;
  readonly message: string;
}

/** The click-to-chat link: the telephone's digits (else the default number) and the message as `text`. */
export function whatsAppLink(message: string, telephone?: string): string {
  const digits = (telephone ?? '').replace(/\D/g, '') || NUMERO_WHATSAPP_PAR_DEFAUT;
  return `${CLICK_TO_CHAT}${digits}?text=${encodeURIComponent(message)}`;
}

async function openedByHost(url: string): Promise<boolean> {
  if (!hasHost()) return false;
  try {
    await ouvrirUrlExterne(url);
    return true;
  } catch {
    return false;
  }
}

export async function ouvrirWhatsApp(message: string, telephone?: string): Promise<ResultatWhatsApp> {
  const url = whatsAppLink(message, telephone);
  if (!(await openedByHost(url))) window.open(url, '_blank', 'noopener,noreferrer');
  return { ok: true, url, message: MESSAGE_WHATSAPP_OUVERT };
}
