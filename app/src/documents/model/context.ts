// What every document builder is given besides its records.

import type { ModuleDefinition } from '../../catalogue';
import type { DocumentIdentity } from './types';

export interface DocumentContext {
  readonly module: ModuleDefinition;
  readonly structure: DocumentIdentity;
  /** Currency label of every amount. */
  readonly devise: string;
  /** JJ/MM/AAAA, normally today. */
  readonly dateDocument: string;
}
