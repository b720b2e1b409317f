import { describe, expect, it } from 'vitest';
import { autoNumber, findModule, newRecordValues, defaultFieldValue, type Clock } from './index';

const at = (millis: number): Clock => ({ now: () => new Date(millis) });

describe('auto-number', () => {
  it('joins the prefix, the local year and the last four digits of the epoch milliseconds', () => {
    expect(autoNumber('DOS', at(1764000000417))).toBe('DOS-2025-0417');
  });

  it('keeps leading zeros of the suffix', () => {
    const instant = new Date(2026, 5, 1, 12, 0, 0, 0).getTime();
    const millis = instant - (instant % 10000) + 42;
    expect(autoNumber('CAI', at(millis))).toBe('CAI-2026-0042');
  });

  it('takes the year of the local calendar', () => {
    const newYearsEve = new Date(2025, 11, 31, 23, 59, 59, 999).getTime();
    expect(autoNumber('FAC', at(newYearsEve))).toMatch(/^FAC-2025-\d{4}$/);
    expect(autoNumber('FAC', at(newYearsEve + 1))).toMatch(/^FAC-2026-\d{4}$/);
  });

  it('gives the same default to records prepared exactly ten seconds apart', () => {
    const first = new Date(2026, 2, 3, 8, 0, 1, 234).getTime();
    expect(autoNumber('DOS', at(first))).toBe(autoNumber('DOS', at(first + 10000)));
  });
});

describe('new-record values', () => {
  const clock = at(new Date(2026, 10, 29, 10, 15, 0, 0).getTime() + 7);

  it('prepares an invoice in field order with rules, type defaults and computed fields', () => {
    const valeurs = newRecordValues(findModule('module3'), clock);
    expect(Object.keys(valeurs)).toEqual(findModule('module3').champs.map((field) => field.cle));
    expect(valeurs).toEqual({
      numero_facture: 'FAC-2026-0007',
      date_facture: '29/11/2026',
      numero_dossier: '',
      nom_client: '',
      quantite: '',
      prix_unitaire: '',
      montant_total: 0,
      montant_verse: '',
      reste_a_payer: 0,
      mode_paiement: 'Virement bancaire',
      statut: 'Soldée & BAE remis',
      observations: '',
    });
  });

  it.each([
    [{ cle: 'a', libelle: 'A', type: 'texte' }, ''],
    [{ cle: 'a', libelle: 'A', type: 'textarea' }, ''],
    [{ cle: 'a', libelle: 'A', type: 'date' }, '29/11/2026'],
    [{ cle: 'a', libelle: 'A', type: 'select', options: ['x', 'y'] }, 'x'],
    [{ cle: 'a', libelle: 'A', type: 'statut', options: [] }, ''],
    [{ cle: 'a', libelle: 'A', type: 'montant' }, ''],
    [{ cle: 'a', libelle: 'A', type: 'entier' }, ''],
    [{ cle: 'a', libelle: 'A', type: 'decimal' }, ''],
    [{ cle: 'a', libelle: 'A', type: 'reference', reference: 'dossiers_transit' }, ''],
    [{ cle: 'a', libelle: 'A', type: 'booleen' }, true],
    [{ cle: 'a', libelle: 'A', type: 'texte', auto: { regle: 'aujourdhui' } }, '29/11/2026'],
  ] as const)('gives %j the default %j', (field, expected) => {
    expect(defaultFieldValue(field, clock)).toBe(expected);
  });
});
