// WhatsApp summaries of records.

export { recordSummary } from './summary';
export { MESSAGE_FICHE_PARTAGEE, organisationName, shareRecord } from './shareRecord';
export type { PartageFiche } from './shareRecord';
