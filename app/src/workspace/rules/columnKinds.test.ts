import { describe, expect, it } from 'vitest';
import { findModule } from '../../catalogue';
import { columnKind } from './columnKinds';

const kindsOf = (moduleId: string) => {
  const module = findModule(moduleId);
  return module.colonnes.map((cle, index) =>
    columnKind(
      module.champs.find((field) => field.cle === cle),
      index,
    ),
  );
};

describe('column kinds of the full table', () => {
  it.each([
    ['module1', ['code', 'date', 'libre', 'code', 'libre', 'montant']],
    ['module2', ['code', 'libre', 'libre', 'montant', 'montant', 'nombre']],
    ['module3', ['code', 'date', 'code', 'libre', 'nombre', 'montant']],
    ['module4', ['code', 'libre', 'libre', 'code', 'code', 'statut']],
    ['module5', ['code', 'date', 'libre', 'libre', 'libre', 'montant']],
  ])('%s', (moduleId, kinds) => {
    expect(kindsOf(moduleId)).toEqual(kinds);
  });

  it('names the record by the first column even when it is free text, and treats unknown keys as text', () => {
    expect(columnKind({ cle: 'nom', libelle: 'Nom', type: 'texte' }, 0)).toBe('code');
    expect(columnKind(undefined, 0)).toBe('code');
    expect(columnKind(undefined, 3)).toBe('libre');
  });
});
