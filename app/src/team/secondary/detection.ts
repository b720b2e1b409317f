// Whether this window is a collaborator's browser on the owner's network. Decided once at start from the
// page's address, the mark the sharing server puts in the page it serves, and the server's info route.

import type { WifiApi } from './wifiApi';

export const PAGE_MARK_SELECTOR = 'meta[name="korvel-wifi-host"]';
export const JOIN_PATH = '/rejoindre-equipe';

export interface DetectionInputs {
  /** The page's address. */
  readonly url: string;
  /** The desktop host's bridge is present. */
  readonly hote: boolean;
  /** The page carries the sharing server's mark. */
  readonly marquee: boolean;
  readonly api: Pick<WifiApi, 'info'>;
}

/** What the server's info route told about the owner's device. */
export interface InfoMaitre {
  readonly appNom: string;
  readonly appVersion: string;
  readonly structureNom: string;
  readonly revision: number;
}

export interface Detection {
  readonly secondaire: boolean;
  /** The page's `invite` parameter, trimmed. */
  readonly invite: string;
  readonly info?: InfoMaitre;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export async function detectSecondaryMode({ url, hote, marquee, api }: DetectionInputs): Promise<Detection> {
  const address = new URL(url);
  const invite = (address.searchParams.get('invite') ?? '').trim();
  const joinPath = address.pathname.includes(JOIN_PATH);
  const invited = joinPath || invite !== '';
  if (!invited && (hote || !marquee)) return { secondaire: false, invite };

  const { reply, json } = await api.info();
  if (reply.reseau || reply.status < 200 || reply.status >= 300) return { secondaire: invited, invite };
  if (!json) return { secondaire: false, invite };
  if (reply.body.mode_principal !== true) return { secondaire: invited, invite };
  const revision = reply.body.revision;
  return {
    secondaire: true,
    invite,
    info: {
      appNom: text(reply.body.app_nom),
      appVersion: text(reply.body.app_version),
      structureNom: text(reply.body.structure_nom),
      revision: typeof revision === 'number' ? revision : 0,
    },
  };
}
