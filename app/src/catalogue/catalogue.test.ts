import { describe, expect, it } from 'vitest';
import { EXPECTED_MODULES, type ExpectedRule } from './catalogue.fixture';
import {
  application,
  catalogue,
  checkDate,
  computeCalculatedFields,
  findModule,
  findModuleByTable,
  moduleTableIndexes,
  moduleTableNames,
  type FieldDefinition,
} from './index';

function ruleOf(field: FieldDefinition): ExpectedRule {
  if (field.auto?.regle === 'numeroAuto') return { prefixe: field.auto.prefixe };
  if (field.auto?.regle === 'aujourdhui') return { aujourdhui: true };
  if (field.reference !== undefined) return { reference: field.reference };
  if (field.options !== undefined) return { options: field.options };
  return null;
}

describe('application definition', () => {
  it('carries the product identity', () => {
    expect(application).toEqual({
      nom: 'Quaivex',
      finalite:
        "Pilotez hors ligne votre cabinet de transit et dédouanement : dossiers d'importation (conteneurs, véhicules d'occasion, colis), barèmes HAD, factures et débours douane, répertoire importateurs/armateurs et caisse quittances.",
      identifiantPaquet: 'com.korvel.quaivex',
      version: '1.0.1',
      codeCourt: 'QVX',
    });
  });
});

describe('catalogue content', () => {
  it('lists the five modules in order', () => {
    expect(catalogue.map((module) => module.id)).toEqual(EXPECTED_MODULES.map((module) => module.id));
  });

  describe.each(EXPECTED_MODULES.map((expected, index) => [expected.id, expected, index] as const))(
    '%s',
    (_id, expected, index) => {
      const module = catalogue[index]!;

      it('has its names, table, columns and default sort', () => {
        expect({
          id: module.id,
          nom: module.nom,
          nomCourt: module.nomCourt,
          icone: module.icone,
          table: module.table,
          objetCentral: module.objetCentral,
          colonnes: module.colonnes,
          triDefaut: [module.triDefaut?.colonne, module.triDefaut?.sens],
        }).toEqual({
          id: expected.id,
          nom: expected.nom,
          nomCourt: expected.nomCourt,
          icone: expected.icone,
          table: expected.table,
          objetCentral: expected.objetCentral,
          colonnes: expected.colonnes,
          triDefaut: expected.triDefaut,
        });
      });

      it('has every field with its label, type, flags, options and rule', () => {
        const actual = module.champs.map(
          (field) =>
            [
              field.cle,
              field.libelle,
              field.type,
              field.obligatoire === true,
              field.court === true,
              ruleOf(field),
            ] as const,
        );
        expect(actual).toEqual(expected.champs);
      });

      it('computes every calculated field and nothing else', () => {
        const calculated = module.champs.filter((field) => field.type === 'calcule');
        expect(calculated.every((field) => typeof field.calcule === 'function')).toBe(true);
        expect(calculated.map((field) => field.cle)).toEqual(Object.keys(expected.calcules));
        expect(module.champs.filter((field) => field.type !== 'calcule' && field.calcule)).toEqual([]);
      });

      it('has its KPI cards and its document', () => {
        expect(module.indicateurs.map((kpi) => [kpi.libelle, kpi.estMontant === true])).toEqual(
          expected.indicateurs,
        );
        expect(module.documents).toEqual([
          { id: expected.document[0], nom: expected.document[1], format: 'A4', signable: true },
        ]);
      });

      it('has its three samples, whose calculated fields give the expected values', () => {
        expect(module.exemples).toEqual(expected.exemples);
        for (const [cle, values] of Object.entries(expected.calcules)) {
          expect(module.exemples.map((sample) => computeCalculatedFields(module, sample)[cle])).toEqual(
            values,
          );
        }
      });
    },
  );
});

describe('catalogue invariants', () => {
  it.each(catalogue.map((module) => [module.id, module] as const))('%s is well formed', (_id, module) => {
    const keys = module.champs.map((field) => field.cle);
    expect(new Set(keys).size).toBe(keys.length);
    expect(module.champs.filter((field) => field.type === 'statut').map((field) => field.cle)).toEqual([
      'statut',
    ]);
    expect(module.champs.at(-1)).toMatchObject({ cle: 'observations', type: 'textarea' });
    expect(module.champs[0]?.auto?.regle).toBe('numeroAuto');
    expect(module.colonnes).toHaveLength(6);
    expect(module.colonnes.every((cle) => keys.includes(cle))).toBe(true);
    for (const sample of module.exemples) {
      const businessKeys = module.champs
        .filter((field) => field.type !== 'calcule')
        .map((field) => field.cle);
      expect(Object.keys(sample)).toEqual(businessKeys);
      for (const field of module.champs) {
        const value = sample[field.cle];
        if (field.options) expect(field.options).toContain(value);
        if (field.type === 'date') expect(checkDate(String(value)).valide).toBe(true);
        if (field.type === 'montant' || field.type === 'entier') expect(typeof value).toBe('number');
      }
    }
  });

  it('gives every module its own table, and references point at a module table', () => {
    expect(new Set(moduleTableNames()).size).toBe(5);
    const references = catalogue
      .flatMap((module) => module.champs)
      .filter((field) => field.type === 'reference');
    expect(references.map((field) => findModuleByTable(field.reference)?.id)).toEqual(['module1']);
  });

  it('lets each invoice sample designate an import file sample by its number', () => {
    const files = findModule('module1').exemples.map((sample) => sample.numero_dossier);
    expect(findModule('module3').exemples.map((sample) => sample.numero_dossier)).toEqual(files);
  });
});

describe('module lookups', () => {
  it.each([
    ['module3', 'module3'],
    ['module5', 'module5'],
    ['module6', 'module1'],
    ['MODULE2', 'module1'],
    ['', 'module1'],
    [undefined, 'module1'],
    [null, 'module1'],
  ])('by id %s gives %s', (id, expected) => {
    expect(findModule(id).id).toBe(expected);
  });

  it.each([
    ['dossiers_transit', 'module1'],
    ['caisse_transit', 'module5'],
    ['comptes', undefined],
    ['', undefined],
    [undefined, undefined],
  ])('by table %s gives %s', (table, expected) => {
    expect(findModuleByTable(table)?.id).toBe(expected);
  });
});

describe('module table indexes', () => {
  const envelope = ['cree_le', 'est_exemple', 'est_formation'];
  it.each([
    ['module1', ['numero_dossier', 'date_arrivee', 'type_envoi', 'reference_bl']],
    ['module2', ['code_bareme', 'designation', 'categorie', 'cout_revient']],
    ['module3', ['numero_facture', 'date_facture', 'numero_dossier', 'nom_client']],
    ['module4', ['code_contact', 'nom_raison_sociale', 'categorie_contact', 'telephone']],
    ['module5', ['numero_piece', 'date_operation', 'type_operation', 'libelle_operation']],
  ])('%s indexes the envelope then its first four columns', (id, columns) => {
    expect(moduleTableIndexes(findModule(id))).toEqual([...envelope, ...columns]);
  });

  it('drops empty names, repeats and the primary key', () => {
    const module = {
      ...findModule('module1'),
      colonnes: ['id', '', 'cree_le', 'numero_dossier', 'statut', 'x'],
    };
    expect(moduleTableIndexes(module)).toEqual([...envelope, 'numero_dossier']);
  });
});
