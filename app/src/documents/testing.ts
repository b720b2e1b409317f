// Test support: sample records, an organisation identity and a document context.

import { computeCalculatedFields } from '../catalogue';
import type { ModuleDefinition } from '../catalogue';
import type { DocumentContext, DocumentIdentity } from './model';

/** Sample record `index` of a module with its calculated fields, an id and any overrides. */
export function sampleRecord(
  module: ModuleDefinition,
  index: number,
  overrides: Record<string, unknown> = {},
): Record<string, unknown> {
  const values = module.exemples[index % module.exemples.length] ?? {};
  return {
    ...computeCalculatedFields(module, { ...values, ...overrides }),
    id: `${module.id}-rec-${String(index).padStart(4, '0')}-uuid`,
  };
}

export function testIdentity(overrides: Partial<DocumentIdentity> = {}): DocumentIdentity {
  return {
    nomOrganisme: 'Transit Express Congo',
    niveaux: ['Agréé en douane n° 0427', '', 'Pointe-Noire'],
    mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
    afficherLogo: false,
    villeSignature: 'Pointe-Noire',
    signataireFonction: 'Le Directeur',
    signataireTitre: 'M.',
    signataireNom: 'Alain Mabiala',
    apposerSignature: false,
    apposerCachet: false,
    ...overrides,
  };
}

export function testContext(
  module: ModuleDefinition,
  overrides: Partial<DocumentContext> = {},
): DocumentContext {
  return {
    module,
    structure: testIdentity(),
    devise: 'FCFA',
    dateDocument: '29/11/2026',
    ...overrides,
  };
}
