// The owner set-up assistant's rules: its initial values, its draft and its submission. The PIN is
// never part of the draft, so nothing secret is left in per-device storage.

import { deviceStorage } from '../platform/storage';
import type { SafeStorage } from '../platform/storage';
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

/** A stored step brought to the nearest step the assistant has. */
function nearestStep(value: number): AssistantStep {
  return value >= 1.5 ? 2 : 1;
}

/**
 * The initial values with whatever a stored draft holds: `etape` when it is a number, each other field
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
  if (typeof source.etape === 'number') draft.etape = nearestStep(source.etape);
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

export function readDraft(storage: SafeStorage = deviceStorage()): AssistantDraft {
  return draftFromText(storage.read(DRAFT_KEY));
}

/** A full or refused storage only loses the draft. */
export function writeDraft(draft: AssistantDraft, storage: SafeStorage = deviceStorage()): void {
  storage.write(DRAFT_KEY, draftToText(draft));
}

export function removeDraft(storage: SafeStorage = deviceStorage()): void {
  storage.remove(DRAFT_KEY);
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
