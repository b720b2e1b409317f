import { describe, expect, it } from 'vitest';
import { catalogue, findModule } from '../../catalogue';
import { defaultModuleLayout, setGlobalDensity, setOverride } from '../tableLayout';
import { sampleRecord, testContext } from '../testing';
import { buildBlankSheet, blankSheetFileName } from './blankSheet';
import { buildDocument } from './buildDocument';
import { tableFontSize } from './geometry';
import { buildListStatement, listTitle, selectionTitle, statementColumns } from './listStatement';
import { buildRecordSheet } from './recordSheet';

const module1 = findModule('module1');
const module2 = findModule('module2');
const module3 = findModule('module3');
const module4 = findModule('module4');

describe('record sheet', () => {
  const record = sampleRecord(module1, 0, { observations: '   ' });

  it('portrait: one row per field, labels then values, the file number as reference', () => {
    const model = buildRecordSheet(testContext(module1), record, module1.objetCentral, 'portrait');
    expect(model.titre).toBe('Dossier transit');
    expect(model.reference).toBe('KTX-2026-001');
    expect(model.entetes).toEqual(['Rubrique', 'Information enregistrée']);
    expect(model.largeursColonnes).toEqual(['34%', '66%']);
    expect(model.lignes).toHaveLength(10);
    expect(model.lignes[0]).toEqual(['N° dossier transit', 'KTX-2026-001']);
    expect(model.lignes[6]).toEqual(['Valeur CAF', '18 500 000 FCFA']);
    expect(model.lignes[9]).toEqual(['Navire, pièces & surestaries', '—']);
    expect(model).toMatchObject({ signable: true, densiteTableau: 'normal', dateDocument: '29/11/2026' });
    expect(model.alignements).toEqual(['left', 'left']);
    expect(model.alignementsCellules).toBeUndefined();
  });

  it('landscape: the second half of the fields runs down the right side', () => {
    const model = buildRecordSheet(testContext(module1), record, module1.objetCentral, 'landscape');
    expect(model.entetes).toEqual(['Rubrique', 'Information', 'Rubrique', 'Information']);
    expect(model.largeursColonnes).toEqual(['19%', '31%', '19%', '31%']);
    expect(model.lignes).toHaveLength(5);
    expect(model.lignes[0]).toEqual([
      'N° dossier transit',
      'KTX-2026-001',
      'Régime douanier',
      'IM4 — Mise à la consommation',
    ]);
    expect(model.lignes[4]?.slice(2)).toEqual(['Navire, pièces & surestaries', '—']);
  });

  it('an odd number of fields leaves the last right half empty', () => {
    const oddModule = { ...module1, champs: module1.champs.slice(0, 9) };
    const model = buildRecordSheet(testContext(oddModule), record, 'Dossier', 'landscape');
    expect(model.lignes).toHaveLength(5);
    expect(model.lignes[4]).toEqual([
      'Client importateur',
      'Société Étoile Import-Export (Électroménager)',
      '',
      '',
    ]);
    expect(model.lignes[3]?.slice(2)).toEqual(['Étape dédouanement', 'Déclaration SYDONIA déposée']);
  });

  it('money only for amount fields: a margin stays a plain number', () => {
    const model = buildRecordSheet(testContext(module2), sampleRecord(module2, 0), 'Barème', 'portrait');
    const valueOf = (label: string) => model.lignes.find((row) => row[0] === label)?.[1];
    expect(valueOf('Honoraires HAD facturés')).toMatch(/^\d{1,3}( \d{3})* FCFA$/);
    expect(valueOf('Marge nette HAD')).toMatch(/^\d+$/);
  });

  it('without a first-column value the reference is the start of the id', () => {
    const bare = { ...record, numero_dossier: ' ' };
    expect(buildRecordSheet(testContext(module1), bare, 'Dossier', 'portrait').reference).toBe('module1-');
  });
});

describe('list statement', () => {
  const layout = defaultModuleLayout();

  it.each([
    ['module1', 'landscape', ['regime_douane', 'date_franchise', 'statut']],
    ['module3', 'landscape', ['prix_unitaire', 'montant_verse', 'reste_a_payer']],
  ])('%s in %s adds %j after the list columns', (id, orientation, added) => {
    const module = findModule(id);
    expect(statementColumns(module, orientation as 'landscape')).toEqual([...module.colonnes, ...added]);
  });

  it('column counts per module and orientation', () => {
    const counts = catalogue.map((module) => [
      statementColumns(module, 'portrait').length,
      statementColumns(module, 'landscape').length,
    ]);
    expect(counts).toEqual([
      [6, 9],
      [6, 8],
      [6, 9],
      [6, 7],
      [6, 8],
    ]);
  });

  it('a single record has a reference and no total row', () => {
    const model = buildListStatement(
      testContext(module3),
      [sampleRecord(module3, 0)],
      'État',
      'portrait',
      layout,
    );
    expect(model.reference).toBe('FAC-QVX-101');
    expect(model.ligneTotaux).toBeUndefined();
  });

  it('two invoices: count in the first cell, sums under the amount columns only', () => {
    const records = [
      sampleRecord(module3, 0, { quantite: 2, prix_unitaire: 150000, montant_verse: 100000 }),
      sampleRecord(module3, 1, { quantite: 1, prix_unitaire: 'abc', montant_verse: 50000 }),
    ];
    const portrait = buildListStatement(
      testContext(module3),
      records,
      listTitle(module3),
      'portrait',
      layout,
    );
    expect(portrait.reference).toBeUndefined();
    expect(portrait.ligneTotaux).toEqual(['TOTAL (2)', '', '', '', '', '300 000 FCFA']);
    const landscape = buildListStatement(testContext(module3), records, 'État', 'landscape', layout);
    expect(landscape.ligneTotaux).toEqual([
      'TOTAL (2)',
      '',
      '',
      '',
      '',
      '300 000 FCFA',
      '150 000 FCFA',
      '150 000 FCFA',
      '200 000 FCFA',
    ]);
    expect(landscape.lignes[1]?.[6]).toBe('0 FCFA');
  });

  it('the count text wins over a sum when the first column is an amount', () => {
    const amountFirst = { ...module3, colonnes: ['montant_total', 'nom_client'] };
    const records = [sampleRecord(amountFirst, 0), sampleRecord(amountFirst, 1)];
    const model = buildListStatement(testContext(amountFirst), records, 'État', 'portrait', layout);
    expect(model.ligneTotaux).toEqual(['TOTAL (2)', '']);
  });

  it('the directory never has a total row', () => {
    const records = [0, 1, 2].map((index) => sampleRecord(module4, index));
    for (const orientation of ['portrait', 'landscape'] as const) {
      expect(buildListStatement(testContext(module4), records, 'État', orientation, layout).ligneTotaux).toBe(
        undefined,
      );
    }
  });

  it('headings are the labels; cells follow the layout: cell, then column, then defaults', () => {
    const records = [sampleRecord(module1, 0), sampleRecord(module1, 1)];
    let custom = setOverride(layout, 'colonne', { ligneId: '', cle: 'importateur' }, { h: 'right' });
    custom = setOverride(
      custom,
      'cellule',
      { ligneId: String(records[1]?.id), cle: 'importateur' },
      { h: 'center' },
    );
    custom = setGlobalDensity(custom, 'compact');
    const model = buildListStatement(testContext(module1), records, 'État', 'portrait', custom);
    expect(model.entetes).toEqual([
      'N° dossier transit',
      'Date arrivée port/vol',
      'Nature envoi',
      'N° BL / LTA / Châssis',
      'Client importateur',
      'Valeur CAF',
    ]);
    expect(model.alignements).toEqual(['center', 'center', 'left', 'center', 'right', 'right']);
    expect(model.alignementsCellules?.map((row) => row[4]?.h)).toEqual(['right', 'center']);
    expect(model.alignementsEntetes?.[4]).toEqual({ h: 'right', v: 'middle', pad: 'compact' });
    expect(model.densiteTableau).toBe('compact');
    expect(model.lignes[0]?.[5]).toBe('18 500 000 FCFA');
  });

  it('a missing value is an empty cell, an unknown column is headed by its key', () => {
    const odd = { ...module1, colonnes: ['numero_dossier', 'inconnu'] };
    const model = buildListStatement(testContext(odd), [sampleRecord(odd, 0)], 'État', 'portrait', layout);
    expect(model.entetes).toEqual(['N° dossier transit', 'inconnu']);
    expect(model.lignes[0]).toEqual(['KTX-2026-001', '']);
  });

  it('titles of the list and the selection', () => {
    expect(listTitle(module4)).toBe(`État — ${module4.nom}`);
    expect(selectionTitle(module4)).toBe(`${module4.nom} — Sélection`);
  });
});

describe('choosing the document', () => {
  const request = { titre: 'T', orientation: 'portrait', disposition: defaultModuleLayout() } as const;

  it('a sheet of one record is a record sheet, anything else a list statement', () => {
    const one = [sampleRecord(module1, 0)];
    const two = [...one, sampleRecord(module1, 1)];
    const context = testContext(module1);
    expect(
      buildDocument(context, { ...request, typeDocument: 'fiche', enregistrements: one }).entetes,
    ).toEqual(['Rubrique', 'Information enregistrée']);
    expect(
      buildDocument(context, { ...request, typeDocument: 'fiche', enregistrements: two }).lignes,
    ).toHaveLength(2);
    expect(
      buildDocument(context, { ...request, typeDocument: 'liste', enregistrements: one }).entetes,
    ).toHaveLength(6);
  });
});

describe('blank entry sheet', () => {
  it('portrait: "Repère", five labels, "Reporté", "Réf. app", 12 numbered rows, unsigned', () => {
    const model = buildBlankSheet(testContext(module1), 'portrait');
    expect(model.entetes).toEqual([
      'Repère',
      'N° dossier transit',
      'Date arrivée port/vol',
      'Nature envoi',
      'N° BL / LTA / Châssis',
      'Client importateur',
      'Reporté',
      'Réf. app',
    ]);
    expect(model.lignes).toHaveLength(12);
    expect(model.lignes[11]).toEqual(['12', '', '', '', '', '', '[ ]', '']);
    expect(model).toMatchObject({ signable: false, titre: `Fiche de saisie vierge — ${module1.nom}` });
    expect(model.reference).toBeUndefined();
    expect(model.largeursColonnes).toBeUndefined();
    expect(new Set(model.alignements)).toEqual(new Set(['left']));
  });

  it('landscape: eight fields skipping calculated ones, 10 rows', () => {
    const model = buildBlankSheet(testContext(module2), 'landscape');
    expect(model.entetes).not.toContain('Marge nette HAD');
    expect(model.entetes).toHaveLength(11);
    expect(model.lignes).toHaveLength(10);
    expect(blankSheetFileName(module2, 'landscape')).toBe('fiche-vierge-module2-landscape.pdf');
  });
});

describe('table font size', () => {
  it.each([
    ['landscape', 9, 8],
    ['landscape', 8, 8],
    ['landscape', 7, 8.5],
    ['portrait', 6, 8.2],
    ['portrait', 2, 9],
  ] as const)('%s with %i columns: %d pt', (orientation, columns, size) => {
    expect(tableFontSize(orientation, columns)).toBe(size);
  });
});
