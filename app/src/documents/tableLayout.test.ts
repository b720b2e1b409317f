import { describe, expect, it } from 'vitest';
import { catalogue } from '../catalogue';
import {
  PADDING_BY_DENSITY,
  TABLE_LAYOUT_KEY,
  countAdjustments,
  defaultAlignment,
  defaultModuleLayout,
  readModuleLayout,
  resetModuleLayout,
  resolveCell,
  saveModuleLayout,
  setGlobalDensity,
  setOverride,
} from './tableLayout';
import type { ModuleLayout } from './tableLayout';
import { memoryStorage } from '../platform/memoryStorage';

const stored = (value: unknown) => memoryStorage({ [TABLE_LAYOUT_KEY]: JSON.stringify(value) });

describe('reading the table layout store', () => {
  it('sanitises a stored module layout', () => {
    const storage = stored({
      module1: {
        densiteGlobale: 'large',
        colonnes: { importateur: { h: 'justify' }, valeur_caf: { h: 'justify', v: 'bottom' }, x: 'right' },
        cellules: { 'r1::statut': { pad: 'confort', extra: 1 }, 'r2::statut': {} },
      },
      module2: 'garbage',
    });
    expect(readModuleLayout('module1', storage)).toEqual({
      densiteGlobale: 'normal',
      colonnes: { valeur_caf: { v: 'bottom' } },
      cellules: { 'r1::statut': { pad: 'confort' } },
    });
    expect(readModuleLayout('module2', storage)).toEqual(defaultModuleLayout());
  });

  it.each([['{not json'], ['[1,2]'], ['"texte"']])(
    'an unreadable store %s gives the default layout',
    (text) => {
      expect(readModuleLayout('module1', memoryStorage({ [TABLE_LAYOUT_KEY]: text }))).toEqual(
        defaultModuleLayout(),
      );
    },
  );

  it('saving one module keeps the others, reset writes the default for that module only', () => {
    const storage = stored({ module2: { densiteGlobale: 'compact', colonnes: {}, cellules: {} } });
    saveModuleLayout('module1', setGlobalDensity(defaultModuleLayout(), 'confort'), storage);
    expect(readModuleLayout('module1', storage).densiteGlobale).toBe('confort');
    expect(readModuleLayout('module2', storage).densiteGlobale).toBe('compact');
    resetModuleLayout('module1', storage);
    expect(readModuleLayout('module1', storage)).toEqual(defaultModuleLayout());
    expect(readModuleLayout('module2', storage).densiteGlobale).toBe('compact');
  });

  it('a failed write still returns the sanitised layout', () => {
    const storage = memoryStorage({}, { failWrites: true });
    const layout = { ...defaultModuleLayout(), densiteGlobale: 'enorme' } as unknown as ModuleLayout;
    expect(saveModuleLayout('module1', layout, storage).densiteGlobale).toBe('normal');
  });
});

describe('resolving a cell', () => {
  const withColumn = setOverride(
    defaultModuleLayout(),
    'colonne',
    { ligneId: 'r1', cle: 'importateur' },
    { h: 'right' },
  );
  const withCell = setOverride(withColumn, 'cellule', { ligneId: 'r1', cle: 'importateur' }, { h: 'center' });

  it('takes the cell, then the column, then the defaults', () => {
    expect(resolveCell(withCell, 'r1', 'importateur', 'texte')).toEqual({
      h: 'center',
      v: 'middle',
      pad: 'normal',
    });
    expect(resolveCell(withCell, 'r2', 'importateur', 'texte').h).toBe('right');
    expect(resolveCell(withCell, '__header__', 'importateur', 'texte').h).toBe('right');
    expect(resolveCell(withCell, 'r1', 'valeur_caf', 'montant').h).toBe('right');
    expect(resolveCell(withCell, 'r1', 'type_envoi', 'select').h).toBe('left');
  });

  it("a heading's own override reaches no body cell", () => {
    const layout = setOverride(
      defaultModuleLayout(),
      'cellule',
      { ligneId: '__header__', cle: 'importateur' },
      { v: 'top' },
    );
    expect(resolveCell(layout, '__header__', 'importateur', 'texte').v).toBe('top');
    expect(resolveCell(layout, 'r1', 'importateur', 'texte').v).toBe('middle');
  });

  it('padding falls back to the global density, overrides keep their other members', () => {
    const dense = setGlobalDensity(withCell, 'compact');
    const padded = setOverride(dense, 'cellule', { ligneId: 'r1', cle: 'importateur' }, { pad: 'confort' });
    expect(resolveCell(padded, 'r1', 'importateur', 'texte')).toEqual({
      h: 'center',
      v: 'middle',
      pad: 'confort',
    });
    expect(resolveCell(padded, 'r2', 'importateur', 'texte').pad).toBe('compact');
    expect(PADDING_BY_DENSITY.confort).toBe('14px 16px');
  });

  it('counts cells, columns and a non-normal density', () => {
    let layout = setOverride(
      defaultModuleLayout(),
      'cellule',
      { ligneId: 'a', cle: 'statut' },
      { h: 'left' },
    );
    layout = setOverride(layout, 'cellule', { ligneId: 'b', cle: 'statut' }, { v: 'top' });
    layout = setOverride(layout, 'cellule', { ligneId: 'b', cle: 'statut' }, { pad: 'compact' });
    layout = setOverride(layout, 'colonne', { ligneId: 'a', cle: 'importateur' }, { h: 'right' });
    expect(countAdjustments(layout)).toBe(3);
    expect(countAdjustments(setGlobalDensity(layout, 'compact'))).toBe(4);
    expect(countAdjustments(defaultModuleLayout())).toBe(0);
  });
});

describe('default alignment', () => {
  it.each([
    ['valeur_caf', 'montant', 'right'],
    ['delai_jours', 'entier', 'right'],
    ['montant_total', 'calcule', 'right'],
    ['marge_unitaire', 'calcule', 'left'],
    ['frais_annexes', 'texte', 'right'],
    ['numero_dossier', 'texte', 'center'],
    ['  code_contact', 'texte', 'center'],
    ['id', 'texte', 'center'],
    ['id-client', 'texte', 'center'],
    ['identite', 'texte', 'left'],
    ['etat_piece', 'texte', 'center'],
    ['date_arrivee', 'DATE', 'center'],
    ['statut', 'statut', 'center'],
    ['importateur', 'texte', 'left'],
  ])('%s (%s) is %s', (cle, type, expected) => {
    expect(defaultAlignment(cle, type)).toBe(expected);
  });

  it('matches the alignments of the catalogue columns', () => {
    const right = new Set([
      'valeur_caf',
      'cout_revient',
      'prix_unitaire',
      'delai_jours',
      'quantite',
      'montant_total',
      'montant_verse',
      'reste_a_payer',
      'montant_entree',
      'montant_sortie',
    ]);
    const centre = new Set([
      'numero_dossier',
      'reference_bl',
      'code_bareme',
      'numero_facture',
      'code_contact',
      'numero_piece',
    ]);
    for (const module of catalogue) {
      for (const field of module.champs) {
        const expected = right.has(field.cle)
          ? 'right'
          : centre.has(field.cle) || field.type === 'date' || field.type === 'statut'
            ? 'center'
            : 'left';
        expect(`${field.cle}:${defaultAlignment(field.cle, field.type)}`).toBe(`${field.cle}:${expected}`);
      }
    }
  });
});
