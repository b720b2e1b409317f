// The owner set-up assistant's rules: its initial values, its draft and its submission. The PIN is
// never part of the draft, so nothing secret is left in per-device storage.

import { isValidPin } from './credentials';
import { OWNER_IDENTIFIER_REQUIRED, OWNER_PIN_INVALID } from './accountStore';
import {
  DEFAULT_ORGANISATION_NAME,
  DEFAULT_SIGNATORY_FUNCTION,
  DEFAULT_SIGNATURE_CITY,
  defaultIdentity,
  withCountry,
} from './identity';
import type { OrganisationIdentity } from './identity';

export const DRAFT_KEY = 'korvel-assistant-draft-v1';

export type AssistantStep = 1 | 2;

/** What the assistant shows, as typed (untrimmed). */
export interface AssistantFields {
  identifiant: string;
  nomOrganisme: string;
  paysCode: string;
  villeSignature: string;
  signataireNom: string;
  signataireFonction: string;
}

export interface AssistantDraft extends AssistantFields {
  etape: AssistantStep;
}

export const INITIAL_DRAFT: AssistantDraft = {
  etape: 1,
  identifiant: 'proprietaire',
  nomOrganisme: '',
  paysCode: 'CG',
  villeSignature: 'Brazzaville',
  signataireNom: '',
  signataireFonction: 'Le Directeur',
};

const TEXT_FIELDS = [
  'identifiant',
  'nomOrganisme',
  'paysCode',
  'villeSignature',
  'signataireNom',
  'signataireFonction',
] as const;

/**
 * The initial values with whatever a stored draft holds: `etape` when it is 1 or 2, each other field
 * when it is text. Anything unreadable is ignored.
 */
export function draftFromText(text: string | null): AssistantDraft {
  const draft = { ...INITIAL_DRAFT };
  if (text === null) return draft;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return draft;
  }
  if (typeof parsed !== 'object' || parsed === null) return draft;
  const source = parsed as Record<string, unknown>;
  if (source.etape === 1 || source.etape === 2) draft.etape = source.etape;
  for (const field of TEXT_FIELDS) {
    const value = source[field];
    if (typeof value === 'string') draft[field] = value;
  }
  return draft;
}

/** Only the draft's own fields are written: a PIN passed along by mistake is left out. */
export function draftToText(draft: AssistantDraft): string {
  const kept: Record<string, unknown> = { etape: draft.etape };
  for (const field of TEXT_FIELDS) kept[field] = draft[field];
  return JSON.stringify(kept);
}

function deviceStorage(): Storage | undefined {
  try {
    return globalThis.localStorage;
  } catch {
    return undefined;
  }
}

export function readDraft(storage: Pick<Storage, 'getItem'> | undefined = deviceStorage()): AssistantDraft {
  try {
    return draftFromText(storage?.getItem(DRAFT_KEY) ?? null);
  } catch {
    return { ...INITIAL_DRAFT };
  }
}

export function writeDraft(
  draft: AssistantDraft,
  storage: Pick<Storage, 'setItem'> | undefined = deviceStorage(),
): void {
  try {
    storage?.setItem(DRAFT_KEY, draftToText(draft));
  } catch {
    // A full or refused storage only loses the draft.
  }
}

export function removeDraft(storage: Pick<Storage, 'removeItem'> | undefined = deviceStorage()): void {
  try {
    storage?.removeItem(DRAFT_KEY);
  } catch {
    // Same as above: the draft is a convenience.
  }
}

export type AssistantSubmission =
  { erreur: string } | { identifiant: string; pin: string; identity: OrganisationIdentity };

/** The same on both steps, so the owner may finish without opening the second one. */
export function submitAssistant(fields: AssistantFields, pin: string): AssistantSubmission {
  const identifiant = fields.identifiant.trim();
  if (identifiant === '') return { erreur: OWNER_IDENTIFIER_REQUIRED };
  if (!isValidPin(pin)) return { erreur: OWNER_PIN_INVALID };
  const identity: OrganisationIdentity = {
    ...withCountry(defaultIdentity(), fields.paysCode),
    nomOrganisme: fields.nomOrganisme.trim() || DEFAULT_ORGANISATION_NAME,
    niveaux: [],
    villeSignature: fields.villeSignature.trim() || DEFAULT_SIGNATURE_CITY,
    signataireTitre: '',
    signataireNom: fields.signataireNom.trim(),
    signataireFonction: fields.signataireFonction.trim() || DEFAULT_SIGNATORY_FUNCTION,
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
  return { identifiant, pin, identity };
}
