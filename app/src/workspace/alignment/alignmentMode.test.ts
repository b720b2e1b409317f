import { describe, expect, it } from 'vitest';
import { findModule } from '../../catalogue';
import { PADDING_BY_DENSITY, countAdjustments, defaultModuleLayout, resolveCell } from '../../documents';
import {
  ALIGNMENT_OFF,
  activeValues,
  applyChoice,
  chooseBodyCell,
  chooseHeading,
  targetLabel,
  toggleAlignmentMode,
} from './alignmentMode';

const module1 = findModule('module1');

describe('alignment mode', () => {
  it('turning on aims at the first visible cell, unless a target exists or nothing is visible', () => {
    expect(toggleAlignmentMode(ALIGNMENT_OFF, 'r1', 'numero_dossier')).toEqual({
      actif: true,
      cible: { ligneId: 'r1', cle: 'numero_dossier', position: 1 },
      portee: 'cellule',
    });
    expect(toggleAlignmentMode(ALIGNMENT_OFF, undefined, 'numero_dossier')).toEqual({
      ...ALIGNMENT_OFF,
      actif: true,
    });
    const heading = chooseHeading(ALIGNMENT_OFF, 'importateur');
    expect(heading.actif).toBe(false);
    expect(toggleAlignmentMode(heading, 'r1', 'numero_dossier').cible?.cle).toBe('importateur');
    expect(toggleAlignmentMode(toggleAlignmentMode(heading, 'r1', 'x'), 'r1', 'x').actif).toBe(false);
  });

  it('a double click chooses and turns the mode on; the choice sets the scope', () => {
    expect(chooseBodyCell(ALIGNMENT_OFF, 'r7', 'statut', 4, true)).toEqual({
      actif: true,
      cible: { ligneId: 'r7', cle: 'statut', position: 4 },
      portee: 'cellule',
    });
    expect(chooseHeading(ALIGNMENT_OFF, 'statut', true)).toMatchObject({ actif: true, portee: 'colonne' });
  });

  it.each([
    [null, 'Cliquez sur une cellule du tableau'],
    [{ ligneId: '__header__', cle: 'importateur' }, 'En-tête · Client importateur'],
    [{ ligneId: 'r1', cle: 'valeur_caf', position: 12 }, 'Ligne 12 · Valeur CAF'],
    [{ ligneId: 'r1', cle: 'inconnue', position: 2 }, 'Ligne 2 · inconnue'],
  ])('labels the target %j', (cible, label) => {
    expect(targetLabel(module1, cible)).toBe(label);
  });

  it('without a target a padding choice sets the global density and the bar shows the defaults', () => {
    const layout = applyChoice(defaultModuleLayout(), { ...ALIGNMENT_OFF, actif: true }, { pad: 'confort' });
    expect(layout.densiteGlobale).toBe('confort');
    expect(countAdjustments(layout)).toBe(1);
    expect(activeValues(module1, layout, null)).toEqual({ h: 'left', v: 'middle', pad: 'confort' });
    expect(PADDING_BY_DENSITY[resolveCell(layout, 'any', 'importateur', 'texte').pad]).toBe('14px 16px');
    expect(applyChoice(layout, ALIGNMENT_OFF, { h: 'right' })).toBe(layout);
  });

  it('a body target with the column scope changes the whole column, heading included', () => {
    const state = {
      ...chooseBodyCell(ALIGNMENT_OFF, 'r1', 'importateur', 1, true),
      portee: 'colonne' as const,
    };
    const layout = applyChoice(defaultModuleLayout(), state, { h: 'right' });
    expect(resolveCell(layout, '__header__', 'importateur', 'texte').h).toBe('right');
    expect(resolveCell(layout, 'r2', 'importateur', 'texte').h).toBe('right');
    expect(activeValues(module1, layout, state.cible)).toEqual({ h: 'right', v: 'middle', pad: 'normal' });
  });
});
