// Team invitations: a six-digit code valid 15 minutes, its link and the message sent to the collaborator.
// Pure: the clock and the random source are handed in.

import { isoInstant } from '../../platform/instant';
import { randomBytes } from '../../platform/random';
import type { RandomSource } from '../../platform/random';

export const INVITATIONS_KEY = 'invitations_equipe';
export const INVITATION_LIMIT = 30;
export const INVITATION_LIFETIME_MS = 15 * 60 * 1000;
export const JOIN_PATH = '/rejoindre-equipe';
export const DEFAULT_WIFI_NAME = 'Wi-Fi Équipe';

export type InvitationStatus = 'active' | 'reservee' | 'consommee' | 'expiree';

export interface Invitation {
  code: string;
  collaborateur_id: string;
  identifiant: string;
  nom_complet: string;
  telephone_whatsapp: string;
  lien_local: string;
  cree_le: string;
  expire_le: string;
  expire_le_ms: number;
  /** Kept as the text found: the sharing server writes it too. */
  statut: InvitationStatus | string;
}

const CODES = 1_000_000;
// The largest multiple of a million a 32-bit value can reach: drawing below it keeps every code
// equally likely, where a plain remainder would favour the codes under 967,296.
const UNBIASED_LIMIT = Math.floor(2 ** 32 / CODES) * CODES;

/** Six digits, leading zeros kept, every code equally likely. */
export function invitationCode(random: RandomSource = randomBytes): string {
  for (;;) {
    const bytes = random(4);
    const value = ((bytes[0]! << 24) | (bytes[1]! << 16) | (bytes[2]! << 8) | bytes[3]!) >>> 0;
    if (value < UNBIASED_LIMIT) return String(value % CODES).padStart(6, '0');
  }
}

export function invitationLink(base: string, code: string): string {
  return `${base.replace(/\/+$/, '')}${JOIN_PATH}?invite=${code}`;
}

export interface InvitedAccount {
  readonly id: string;
  readonly identifiant: string;
  readonly nom_complet: string;
}

export function newInvitation(request: {
  compte: InvitedAccount;
  telephone: string;
  base: string;
  now: Date;
  random?: RandomSource;
}): Invitation {
  const code = invitationCode(request.random);
  const expireMs = request.now.getTime() + INVITATION_LIFETIME_MS;
  return {
    code,
    collaborateur_id: request.compte.id,
    identifiant: request.compte.identifiant,
    nom_complet: request.compte.nom_complet,
    telephone_whatsapp: request.telephone,
    lien_local: invitationLink(request.base, code),
    cree_le: isoInstant(request.now),
    expire_le: isoInstant(new Date(expireMs)),
    expire_le_ms: expireMs,
    statut: 'active',
  };
}

/** The new invitation first, then the previous ones, the oldest dropped past the limit. */
export function withNewInvitation(list: readonly Invitation[], invitation: Invitation): Invitation[] {
  return [invitation, ...list].slice(0, INVITATION_LIMIT);
}

/** The base address of links: the sharing server's while it runs, else the page's own origin. */
export function invitationBase(urlBase: string, pageOrigin: string): string {
  return urlBase !== '' ? urlBase : pageOrigin;
}

function expiryMs(invitation: Pick<Invitation, 'expire_le' | 'expire_le_ms'>): number {
  if (typeof invitation.expire_le_ms === 'number' && Number.isFinite(invitation.expire_le_ms)) {
    return invitation.expire_le_ms;
  }
  return Date.parse(String(invitation.expire_le));
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * The stored or received list as invitations: elements that are not objects are dropped, and
 * `expire_le_ms` is added from `expire_le` where it is missing, as the sharing server needs it.
 */
export function readInvitationList(stored: unknown): Invitation[] | undefined {
  if (!Array.isArray(stored)) return undefined;
  return stored.filter(isObject).map((element) => {
    const invitation = { ...element } as unknown as Invitation;
    if (typeof element.expire_le_ms !== 'number') {
      const ms = Date.parse(String(element.expire_le));
      if (Number.isFinite(ms)) invitation.expire_le_ms = ms;
    }
    return invitation;
  });
}

function twoDigits(value: number): string {
  return String(value).padStart(2, '0');
}

/** Local time of an instant as HH:MM. */
export function localHoursMinutes(instantMs: number): string {
  const date = new Date(instantMs);
  return `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}

/** Local time of an instant as HH:MM:SS. */
export function localTime(instantMs: number): string {
  const date = new Date(instantMs);
  return `${localHoursMinutes(instantMs)}:${twoDigits(date.getSeconds())}`;
}

export function invitationMessage(
  invitation: Invitation,
  options: { nomWifi: string; proprietaireNom: string },
): string {
  const reseau = options.nomWifi.trim() !== '' ? options.nomWifi : "le réseau Wi-Fi de l'équipe";
  return [
    "*KORVEL | Invitation à rejoindre l'équipe*",
    '',
    `Bonjour *${invitation.nom_complet}*,`,
    '',
    'Votre accès collaborateur à *Quaivex* est prêt.',
    '',
    "*1. Rejoignez le Wi-Fi de l'équipe*",
    `Connectez votre appareil à ${reseau}. L'appareil maître doit être allumé et le partage local actif.`,
    '',
    '*2. Ouvrez votre invitation*',
    invitation.lien_local,
    `Code d'invitation : *${invitation.code}*`,
    `Valable jusqu'à *${localHoursMinutes(expiryMs(invitation))}*, soit 15 minutes après sa génération.`,
    '',
    '*3. Connectez-vous à votre compte*',
    `Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *${invitation.identifiant}*, votre mot de passe et votre PIN personnel à six chiffres.`,
    '',
    `Si votre invitation a expiré, demandez-en une nouvelle à ${options.proprietaireNom}.`,
  ].join('\n');
}

export const VALIDATION_MESSAGES = {
  format: "Saisissez le code d'invitation à 6 chiffres.",
  inconnu: "Aucun code d'invitation correspondant trouvé sur cet appareil maître.",
  consommee: 'Cette invitation a déjà été utilisée.',
  expiree: 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.',
} as const;

export type CodeValidation =
  | { readonly valide: false; readonly erreur: string }
  | {
      readonly valide: true;
      readonly invitation: Invitation;
      readonly invitations: Invitation[];
      readonly message: string;
    };

/** Checks a code typed on the owner's device; a valid one consumes every invitation with that code. */
export function validateInvitationCode(
  list: readonly Invitation[],
  code: string,
  nowMs: number,
): CodeValidation {
  if (!/^\d{6}$/.test(code)) return { valide: false, erreur: VALIDATION_MESSAGES.format };
  const invitation = list.find((candidate) => candidate.code === code);
  if (!invitation) return { valide: false, erreur: VALIDATION_MESSAGES.inconnu };
  if (invitation.statut === 'consommee') return { valide: false, erreur: VALIDATION_MESSAGES.consommee };
  // An expiry that cannot be read counts as expired: a code must never outlive its 15 minutes.
  const expiry = expiryMs(invitation);
  if (!Number.isFinite(expiry) || nowMs > expiry)
    return { valide: false, erreur: VALIDATION_MESSAGES.expiree };
  return {
    valide: true,
    invitation,
    invitations: list.map((candidate) =>
      candidate.code === code ? { ...candidate, statut: 'consommee' } : candidate,
    ),
    message: `Invitation ${code} vérifiée et validée pour ${invitation.nom_complet} (${invitation.identifiant}). Ce collaborateur peut se connecter.`,
  };
}

/** The invitation as shown while sharing runs: its link follows the server's address (display only). */
export function displayedInvitation(invitation: Invitation, urlBase: string): Invitation {
  if (urlBase === '') return invitation;
  return { ...invitation, lien_local: invitationLink(urlBase, invitation.code) };
}
