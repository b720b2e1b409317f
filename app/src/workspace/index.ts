// Public surface of the module workspace for the shell.

export { BACK_MODULE_EVENT, EspaceModule } from './EspaceModule';
export { openRecordOnArrival, searchOnArrival } from './data/arrival';
export type {
  ChangementExterne,
  ConflitLocal,
  ControleFormulaire,
  EcritureEnregistrement,
  EspaceModuleProps,
  FormulaireModuleProps,
  ListesReference,
  ReponseChangementExterne,
  ResultatEcriture,
  TablesExternes,
  VueModule,
} from './types';
