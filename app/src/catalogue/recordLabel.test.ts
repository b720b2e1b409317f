import { describe, expect, it } from 'vitest';
import { COUNTRIES, findCountry, findModule, recordLabel } from './index';

describe('record label', () => {
  it.each([
    ['module1', ['KTX-2026-001', 'KTX-2026-002', 'KTX-2026-003']],
    [
      'module2',
      [
        'Dédouanement Complet Conteneur 40 Pieds (SYDONIA + Visite + BAE)',
        "Dédouanement Véhicule Tourisme d'Occasion (Parc Auto + Attestation)",
        'Formalités Express Colis Postal / Fret Aérien (LTA + Enlèvement)',
      ],
    ],
    ['module3', ['KTX-2026-001', 'KTX-2026-002', 'KTX-2026-003']],
    ['module4', ['CLI-QVX-001', 'CLI-QVX-002', 'CLI-QVX-003']],
    ['module5', ['CAI-QVX-301', 'CAI-QVX-302', 'CAI-QVX-303']],
  ])('names the samples of %s', (id, expected) => {
    expect(findModule(id).exemples.map((sample) => recordLabel(sample))).toEqual(expected);
  });

  it.each([
    [
      'a blank designation falls to the file number',
      { designation: '  ', numero_dossier: ' KTX-9 ' },
      'KTX-9',
    ],
    ['the listed keys win over record order', { numero_facture: 'F-1', numero_dossier: 'D-1' }, 'D-1'],
    ['a number is named by its text', { numero: 42 }, '42'],
    [
      'a blank contact code falls to the next numero/reference/code key',
      { id: 'r1', code_contact: ' ', nom_raison_sociale: 'X', reference_interne: 'REF-7', code_autre: 'C-1' },
      'REF-7',
    ],
    [
      'without such a key, the id',
      { id: 'ex-module4-2', code_contact: '', nom_raison_sociale: 'X' },
      'ex-module4-2',
    ],
    ['keys must begin with the prefix', { id: 'r2', mon_code: 'C-9', libelle_operation: 'L' }, 'r2'],
    ['nothing at all gives an empty label', {}, ''],
  ])('%s', (_case, record, expected) => {
    expect(recordLabel(record)).toBe(expected);
  });

  it('follows the record’s own key order for the prefixed keys', () => {
    expect(recordLabel({ code_b: 'B', numero_a: 'A' })).toBe('B');
    expect(recordLabel({ numero_a: 'A', code_b: 'B' })).toBe('A');
  });
});

describe('country table', () => {
  it('holds thirteen countries in order, only the DRC outside the CFA franc', () => {
    expect(COUNTRIES.map((country) => country.code)).toEqual([
      'CM',
      'CF',
      'CG',
      'GA',
      'TD',
      'BJ',
      'BF',
      'CI',
      'ML',
      'NE',
      'SN',
      'TG',
      'CD',
    ]);
    expect(
      COUNTRIES.filter((country) => country.deviseAffichee !== 'FCFA').map((country) => country.code),
    ).toEqual(['CD']);
  });

  it.each([
    ['CM', { nom: 'Cameroun', code: 'CM', indicatif: '+237', devise: 'XAF', deviseAffichee: 'FCFA' }],
    ['CI', { nom: "Côte d'Ivoire", code: 'CI', indicatif: '+225', devise: 'XOF', deviseAffichee: 'FCFA' }],
    [
      'CD',
      {
        nom: 'République démocratique du Congo',
        code: 'CD',
        indicatif: '+243',
        devise: 'CDF',
        deviseAffichee: 'CDF',
      },
    ],
  ])('finds %s', (code, expected) => {
    expect(findCountry(code)).toEqual(expected);
  });

  it.each(['FR', '', 'cg', undefined, null])('falls back to the Republic of the Congo for %j', (code) => {
    expect(findCountry(code)).toEqual({
      nom: 'République du Congo',
      code: 'CG',
      indicatif: '+242',
      devise: 'XAF',
      deviseAffichee: 'FCFA',
    });
  });
});
