// "WhatsApp" on a record: its summary handed to the WhatsApp opener, with no recipient chosen here.

import type { ModuleDefinition, RecordValues } from '../../catalogue';
import { ouvrirWhatsApp } from '../../platform/whatsapp';
import { recordSummary } from './summary';

export const MESSAGE_FICHE_PARTAGEE = 'WhatsApp ouvert avec le récapitulatif de la fiche.';

/** The organisation name of the identity the shell passes as it is (any object). */
export function organisationName(structure: object): string {
  const nom = (structure as { nomOrganisme?: unknown }).nomOrganisme;
  return typeof nom === 'string' ? nom : '';
}

export interface PartageFiche {
  readonly module: ModuleDefinition;
  readonly record: RecordValues;
  readonly structure: object;
  readonly devise: string;
}

/** Opens WhatsApp with the record's summary and gives the message to show. */
export async function shareRecord({ module, record, structure, devise }: PartageFiche): Promise<string> {
  await ouvrirWhatsApp(recordSummary(module, record, organisationName(structure), devise));
  return MESSAGE_FICHE_PARTAGEE;
}
