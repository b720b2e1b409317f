import { describe, expect, it } from 'vitest';
import { catalogue } from '../../../catalogue';
import type { ModuleDefinition } from '../../../catalogue';
import { fieldsToFill, mainDocumentName } from './helpContent';

const base = catalogue[3]!;

describe('help content of a module', () => {
  it('lists the required field labels in definition order', () => {
    const module: ModuleDefinition = {
      ...base,
      champs: [
        { cle: 'a', libelle: 'Alpha', type: 'texte' },
        { cle: 'b', libelle: 'Bêta', type: 'texte', obligatoire: true },
        { cle: 'c', libelle: 'Gamma', type: 'date', obligatoire: true },
      ],
    };
    expect(fieldsToFill(module)).toBe('Bêta, Gamma');
  });

  it('falls back to the first four labels when nothing is required', () => {
    const champs = ['Un', 'Deux', 'Trois', 'Quatre', 'Cinq'].map((libelle, i) => ({
      cle: `c${i}`,
      libelle,
      type: 'texte' as const,
    }));
    expect(fieldsToFill({ ...base, champs })).toBe('Un, Deux, Trois, Quatre');
  });

  it('names the first document, or "Document A4" without one', () => {
    expect(mainDocumentName(base)).toBe(base.documents[0]?.nom);
    expect(mainDocumentName({ ...base, documents: [] })).toBe('Document A4');
  });
});
