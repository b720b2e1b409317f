import { describe, expect, it } from 'vitest';
import { findModule } from '../../../catalogue';
import type { Clock, ModuleDefinition } from '../../../catalogue';
import { baseVersionOf, computeValues, valuesForEdit, valuesForNewRecord } from './formValues';
import { checkQuickCreation, quickCreationFields } from './quickCreation';
import { recordToWrite, validateRecord } from './validation';

// Whole-minute time-zone offsets leave the last four digits of the epoch milliseconds alone.
const clock: Clock = { now: () => new Date(2026, 2, 15, 9, 30, 7, 417) };
const module1 = findModule('module1');
const module2 = findModule('module2');
const module3 = findModule('module3');

describe('values of a new record', () => {
  it('gives an import file its number, today twice, first options and empty required values', () => {
    expect(valuesForNewRecord(module1, undefined, clock)).toEqual({
      numero_dossier: 'DOS-2026-7417',
      date_arrivee: '15/03/2026',
      type_envoi: 'Conteneur 20 pieds (FCL)',
      reference_bl: '',
      importateur: '',
      regime_douane: 'IM4 — Mise à la consommation',
      valeur_caf: '',
      date_franchise: '15/03/2026',
      statut: 'Dossier ouvert',
      observations: '',
    });
  });

  it('takes drafted values over the defaults, including the earlier number', () => {
    const draft = {
      numero_dossier: 'DOS-2025-0001',
      reference_bl: 'MSCU123',
      valeur_caf: 1500000,
      date_arrivee: '',
      statut: { not: 'a value' },
      intrus: 'dropped',
    };
    const values = valuesForNewRecord(module1, draft, clock);
    expect(values).toMatchObject({
      numero_dossier: 'DOS-2025-0001',
      reference_bl: 'MSCU123',
      valeur_caf: 1500000,
      date_arrivee: '15/03/2026',
      statut: 'Dossier ouvert',
    });
    expect(values).not.toHaveProperty('intrus');
  });

  it('starts a flag field on and computes nothing yet for formulas', () => {
    const flagged: ModuleDefinition = {
      ...module1,
      champs: [{ cle: 'urgent', libelle: 'Urgent', type: 'booleen' }],
    };
    expect(valuesForNewRecord(flagged, undefined, clock)).toEqual({ urgent: true });
  });
});

describe('values of an edited record', () => {
  it('keeps the stored field values, fills missing ones with empty text and keeps the id', () => {
    const stored = { id: 'r1', numero_dossier: 'DOS-1', valeur_caf: 0, version_enregistrement: 4 };
    const values = valuesForEdit(module1, stored);
    expect(values).toMatchObject({ id: 'r1', numero_dossier: 'DOS-1', valeur_caf: 0, importateur: '' });
    expect(values).not.toHaveProperty('version_enregistrement');
  });

  it.each([
    [{ version_enregistrement: 4 }, 4],
    [{ version_enregistrement: '7' }, 7],
    [{}, 1],
    [{ version_enregistrement: 'x' }, 1],
  ])('base version of %o is %d', (record, version) => {
    expect(baseVersionOf(record)).toBe(version);
  });
});

describe('computed values', () => {
  it('recomputes the invoice total and balance from what is typed', () => {
    const computed = computeValues(module3, { quantite: 2, prix_unitaire: 150000, montant_verse: 400000 });
    expect(computed).toMatchObject({ montant_total: 300000, reste_a_payer: 0 });
  });

  it('lets a formula read the formulas before it', () => {
    const chained: ModuleDefinition = {
      ...module2,
      champs: [
        { cle: 'a', libelle: 'A', type: 'calcule', calcule: (v) => Number(v.x) * 2 },
        { cle: 'b', libelle: 'B', type: 'calcule', calcule: (v) => Number(v.a) + 1 },
      ],
    };
    expect(computeValues(chained, { x: 5 })).toEqual({ x: 5, a: 10, b: 11 });
  });
});

describe('checks on save', () => {
  it('names each empty required field of a fresh import file and nothing else', () => {
    const errors = validateRecord(module1, valuesForNewRecord(module1, undefined, clock));
    expect(errors).toEqual({
      reference_bl: 'Le champ « N° BL / LTA / Châssis » est obligatoire.',
      importateur: 'Le champ « Client importateur » est obligatoire.',
      valeur_caf: 'Le champ « Valeur CAF » est obligatoire.',
    });
  });

  const complete = {
    ...valuesForNewRecord(module1, undefined, clock),
    reference_bl: 'MSCU123',
    importateur: 'Société Étoile',
    valeur_caf: 1000,
  };

  it.each([
    [{ importateur: '   ' }, 'importateur', 'Le champ « Client importateur » est obligatoire.'],
    [{ valeur_caf: -5 }, 'valeur_caf', 'Le champ « Valeur CAF » ne peut pas être négatif.'],
    [{ valeur_caf: '-5' }, 'valeur_caf', 'Le champ « Valeur CAF » ne peut pas être négatif.'],
    [{ date_arrivee: '31/02/2026' }, 'date_arrivee', "La date 31/02/2026 n'existe pas dans le calendrier."],
    [{ date_franchise: '2026-02-01' }, 'date_franchise', 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).'],
    [{ date_arrivee: '' }, 'date_arrivee', 'Le champ « Date arrivée port/vol » est obligatoire.'],
  ])('%o gives the message of %s', (change, cle, message) => {
    expect(validateRecord(module1, { ...complete, ...change })).toEqual({ [cle]: message });
  });

  it('accepts zero and a complete record', () => {
    expect(validateRecord(module1, { ...complete, valeur_caf: 0 })).toEqual({});
  });

  it('writes a sample back as an ordinary record and keeps the edited id', () => {
    expect(recordToWrite({ a: 1, est_exemple: true }, undefined)).toEqual({ a: 1, est_exemple: false });
    expect(recordToWrite({ a: 1 }, 'r9')).toEqual({ a: 1, est_exemple: false, id: 'r9' });
  });
});

describe('quick creation', () => {
  it('shows the first six typed fields of an import file plus its CIF value, which would start blank', () => {
    expect(quickCreationFields(module1, clock).map((field) => field.cle)).toEqual([
      'numero_dossier',
      'date_arrivee',
      'type_envoi',
      'reference_bl',
      'importateur',
      'regime_douane',
      'valeur_caf',
    ]);
  });

  it('shows only the first six typed fields when the rest start filled', () => {
    expect(quickCreationFields(module3, clock).map((field) => field.cle)).toEqual([
      'numero_facture',
      'date_facture',
      'numero_dossier',
      'nom_client',
      'quantite',
      'prix_unitaire',
      'montant_verse',
    ]);
    expect(quickCreationFields(module2, clock).map((field) => field.cle)).toEqual([
      'code_bareme',
      'designation',
      'categorie',
      'cout_revient',
      'prix_unitaire',
      'delai_jours',
    ]);
  });

  const filled = {
    ...valuesForNewRecord(module1, undefined, clock),
    reference_bl: 'BL-1',
    importateur: 'Client',
    valeur_caf: 5,
  };

  it.each([
    [{}, undefined],
    [{ importateur: ' ' }, 'Le champ « Client importateur » est obligatoire.'],
    [{ valeur_caf: '' }, 'Le champ « Valeur CAF » est obligatoire.'],
    [{ valeur_caf: -1 }, 'Le champ « Valeur CAF » ne peut pas être négatif.'],
    [
      { date_arrivee: '32/01/2026' },
      "Date arrivée port/vol : La date 32/01/2026 n'existe pas dans le calendrier.",
    ],
    [
      { importateur: '', date_arrivee: 'x' },
      'Date arrivée port/vol : Format attendu : JJ/MM/AAAA (ex. 20/11/2026).',
    ],
  ])('%o gives %s', (change, erreur) => {
    const check = checkQuickCreation(module1, { ...filled, ...change });
    expect(check.erreur).toBe(erreur);
  });

  it('computes the formulas of the target', () => {
    const check = checkQuickCreation(module2, { cout_revient: 100, prix_unitaire: 250 });
    expect(check.valeurs.marge_unitaire).toBe(150);
  });
});
