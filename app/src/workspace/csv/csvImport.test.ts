import { describe, expect, it, vi } from 'vitest';
import { findModule } from '../../catalogue';
import type { ModuleDefinition } from '../../catalogue';
import { readTable } from '../../store';
import { openFreshStore } from '../../store/testing';
import { localRecordWrite } from '../data/recordWrite';
import { sampleRecords } from '../testing';
import type { EcritureEnregistrement, ResultatEcriture } from '../types';
import { buildCsvText } from './csvExport';
import { matchHeadings, parseCsvNumber } from './csvRecords';
import { decodeCsvBytes, detectSeparator, splitCsvCells } from './csvParse';
import { importCsvText, readCsvLines } from './importCsv';
import { MESSAGE_IMPORT_ILLISIBLE, MESSAGE_IMPORT_VIDE } from './messages';

const module1 = findModule('module1');
const module3 = findModule('module3');
// 15/03/2027 at 10:00 local time.
const clock = { now: () => new Date(2027, 2, 15, 10, 0, 0, 0) };

/** A record write that keeps what it is given and answers with `answer` for each line. */
function recordingWrite(answer: (line: number) => ResultatEcriture | Error = () => ({ ok: true })) {
  const written: Record<string, unknown>[] = [];
  const ecrire: EcritureEnregistrement = async (_table, valeurs) => {
    const result = answer(written.length + 1);
    written.push({ ...valeurs });
    if (result instanceof Error) throw result;
    return result;
  };
  return { written, ecrire };
}

function importText(text: string, ecrire: EcritureEnregistrement, module: ModuleDefinition = module1) {
  return importCsvText({ module, text, ecrire, clock });
}

describe('CSV lines and cells', () => {
  it.each([
    ['LF', 'a;b\nc;d', ['a;b', 'c;d']],
    ['CR LF', 'a;b\r\nc;d\r\n', ['a;b', 'c;d']],
    ['byte order mark', '\uFEFFa;b\r\nc;d', ['a;b', 'c;d']],
    ['blank lines', '\r\na;b\r\n   \r\n\r\nc;d\n\n', ['a;b', 'c;d']],
    ['quoted line break', 'a;b\r\n"x\r\ny";"p\nq"\r\nz;w', ['a;b', '"x\r\ny";"p\nq"', 'z;w']],
    ['doubled quote before a break', 'a\n"dit ""oui""\nfin";z', ['a', '"dit ""oui""\nfin";z']],
  ])('%s', async (_, text, expected) => {
    expect(await readCsvLines(text)).toEqual(expected);
  });

  it.each([
    ['a;b;c', ';', ['a', 'b', 'c']],
    ['  a ; b  ', ';', ['a', 'b']],
    ['a;', ';', ['a', '']],
    ['"a;b";c', ';', ['a;b', 'c']],
    ['"dit ""oui""";x', ';', ['dit "oui"', 'x']],
    ['ab"c;d"e;f', ';', ['abc;de', 'f']],
    ['a,"b,c";d', ',', ['a', 'b,c;d']],
    ['"ligne 1\nligne 2"', ';', ['ligne 1\nligne 2']],
  ])('%j split by %j', (line, separator, expected) => {
    expect(splitCsvCells(line, separator as ';' | ',')).toEqual(expected);
  });

  it.each([
    ['Numéro;Valeur', ';'],
    ['Numéro,Valeur', ','],
    ['"a,b";c', ';'],
    ['seule', ','],
  ])('separator of %j is %j', (line, expected) => {
    expect(detectSeparator(line)).toBe(expected);
  });

  it('refuses bytes that are not UTF-8 and keeps accents of UTF-8 files', () => {
    const latin1 = new Uint8Array([0x44, 0xe9, 0x62, 0x75, 0x74]); // "Début" in ISO-8859-1
    expect(() => decodeCsvBytes(latin1)).toThrow();
    expect(decodeCsvBytes(new TextEncoder().encode('\uFEFFDébut'))).toBe('\uFEFFDébut');
  });
});

describe('CSV headings and numbers', () => {
  it('matches a heading by key or by label in any case and ignores the others', () => {
    const fields = matchHeadings(module1, ['valeur_caf', 'VALEUR CAF', 'Montant', 'n° dossier transit', '']);
    expect(fields.map((field) => field?.cle)).toEqual([
      'valeur_caf',
      'valeur_caf',
      undefined,
      'numero_dossier',
      undefined,
    ]);
  });

  it.each([
    ['1 250,5', 1250.5],
    ['1\u202f250\u00a0000', 1250000],
    ['18 500 000 FCFA', 18500000],
    ['-3,75', -3.75],
    ['1250.5', 1250.5],
    ['abc', 0],
    ['', 0],
    ['Infinity', 0],
  ])('%j reads as %d', (cell, expected) => {
    expect(parseCsvNumber(cell)).toBe(expected);
  });
});

describe('CSV import', () => {
  it('reads an exported file back as new records, field values intact', async () => {
    const store = await openFreshStore();
    const samples = sampleRecords('module1');
    samples[0] = { ...samples[0]!, observations: 'Première ligne\r\nseconde ligne ; "citée"' };
    samples[1] = { ...samples[1]!, observations: '=HYPERLINK("http://x";"y")', reference_bl: '-REF' };
    const text = buildCsvText(module1, samples);

    const result = await importText(text, localRecordWrite(store, 'admin', false));

    expect(result).toEqual({
      ok: true,
      importees: 3,
      message: '3 ligne(s) importée(s) depuis le fichier CSV.',
    });
    const stored = await readTable(store, module1.table);
    expect(stored).toHaveLength(3);
    for (const [index, record] of stored.entries()) {
      const sample = samples.find((s) => s.numero_dossier === record.numero_dossier)!;
      expect(record.id).not.toBe(sample.id);
      expect(record.est_exemple).toBe(false);
      for (const field of module1.champs)
        expect([index, field.cle, record[field.cle]]).toEqual([index, field.cle, sample[field.cle]]);
    }
  });

  it('recomputes calculated fields instead of taking their cells', async () => {
    const sample = sampleRecords('module3')[0]!;
    const text = buildCsvText(module3, [{ ...sample, montant_total: 1, reste_a_payer: 999 }]);
    const { written, ecrire } = recordingWrite();
    await importText(text, ecrire, module3);
    const quantite = Number(sample.quantite);
    const prix = Number(sample.prix_unitaire);
    expect(written[0]!.montant_total).toBe(quantite * prix);
    expect(written[0]!.reste_a_payer).toBe(Math.max(0, quantite * prix - Number(sample.montant_verse)));
  });

  it('gives auto values to missing or empty fields that have a rule, and nothing to the others', async () => {
    const text = 'Client importateur;N° dossier transit;Valeur CAF\nSociété A;;1 250,5\nSociété B;D-7;abc';
    const { written, ecrire } = recordingWrite();
    const result = await importText(text, ecrire);
    expect(result.importees).toBe(2);
    expect(written[0]).toMatchObject({
      importateur: 'Société A',
      valeur_caf: 1250.5,
      date_arrivee: '15/03/2027',
      date_franchise: '15/03/2027',
      est_exemple: false,
    });
    expect(written[0]!.numero_dossier).toMatch(/^DOS-2027-\d{4}$/);
    expect(written[0]).not.toHaveProperty('reference_bl');
    expect(written[0]).not.toHaveProperty('id');
    expect(written[1]).toMatchObject({ numero_dossier: 'D-7', valeur_caf: 0 });
  });

  it('reads a comma-separated file with headings by key and label, ignoring unknown columns', async () => {
    const text = 'valeur_caf,VALEUR CAF,Montant,importateur\r\n10,"1 500,5",99,"Dupont, fils",extra';
    const { written, ecrire } = recordingWrite();
    await importText(text, ecrire);
    expect(written[0]).toMatchObject({ valeur_caf: 1500.5, importateur: 'Dupont, fils' });
    expect(Object.values(written[0]!)).not.toContain(99);
    expect(Object.values(written[0]!)).not.toContain('extra');
  });

  it('leaves fields of a short line to their auto rules or empty', async () => {
    const { written, ecrire } = recordingWrite();
    await importText('importateur;reference_bl;numero_dossier\nSeul', ecrire);
    expect(written[0]).toMatchObject({ importateur: 'Seul', date_arrivee: '15/03/2027' });
    expect(written[0]).not.toHaveProperty('reference_bl');
    expect(written[0]!.numero_dossier).toMatch(/^DOS-/);
  });

  it('skips and does not count the lines the record write refuses', async () => {
    const { written, ecrire } = recordingWrite((line) =>
      line === 2 ? { ok: false, message: "Enregistrement refusé par l'appareil maître." } : { ok: true },
    );
    const result = await importText('importateur\nA\nB\nC', ecrire);
    expect(written.map((values) => values.importateur)).toEqual(['A', 'B', 'C']);
    expect(result).toEqual({
      ok: true,
      importees: 2,
      message: '2 ligne(s) importée(s) depuis le fichier CSV.',
    });
  });

  it('stops at a failing write, keeping the lines written before it', async () => {
    const { written, ecrire } = recordingWrite((line) =>
      line === 3 ? new Error('disque plein') : { ok: true },
    );
    const result = await importText('importateur\nA\nB\nC\nD', ecrire);
    expect(written).toHaveLength(3);
    expect(result).toEqual({ ok: false, importees: 2, message: MESSAGE_IMPORT_ILLISIBLE });
  });

  it.each([
    ['an empty file', ''],
    ['a byte order mark only', '\uFEFF'],
    ['headings and blank lines', 'importateur;valeur_caf\r\n  \r\n\r\n'],
  ])('refuses %s without writing', async (_, text) => {
    const { written, ecrire } = recordingWrite();
    expect(await importText(text, ecrire)).toEqual({ ok: false, importees: 0, message: MESSAGE_IMPORT_VIDE });
    expect(written).toHaveLength(0);
  });

  it('reports progress from the start to the last line', async () => {
    const onProgress = vi.fn();
    const lines = Array.from({ length: 250 }, (_, i) => `Client ${i}`);
    const { ecrire } = recordingWrite();
    await importCsvText({
      module: module1,
      text: ['importateur', ...lines].join('\n'),
      ecrire,
      clock,
      onProgress,
    });
    expect(onProgress.mock.calls).toEqual([
      [0, 250],
      [100, 250],
      [200, 250],
      [250, 250],
    ]);
  });
});
