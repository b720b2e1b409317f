import { describe, expect, it } from 'vitest';
import { findModule } from '../../catalogue';
import { realRecord, sampleRecords } from '../testing';
import { buildCsvText, csvFileName, plainDecimal, quoteCell } from './csvExport';
import { guardFormula, unguardFormula } from './formulaGuard';

const module1 = findModule('module1');

describe('CSV export text', () => {
  const text = buildCsvText(module1, sampleRecords('module1'));
  const lines = text.split('\r\n');

  it('writes the byte order mark, every field label as heading and one line per record', () => {
    expect(lines).toHaveLength(4);
    expect(text.startsWith('\uFEFFN° dossier transit;Date arrivée port/vol;Nature envoi;')).toBe(true);
    expect(lines[0]!.split(';')).toHaveLength(module1.champs.length);
    expect(text.endsWith('\r\n')).toBe(false);
    expect(text).not.toMatch(/[^\r]\n/);
  });

  it('writes stored values: amounts as plain digits, dates as stored, no envelope field', () => {
    const first = lines[1]!;
    expect(first.startsWith('KTX-2026-001;27/11/2026;Conteneur 40 pieds (HC);MSCU-PNR-884210;')).toBe(true);
    expect(first).toContain(';18500000;05/12/2026;');
    expect(text).not.toContain('ex-module1');
    expect(text).not.toContain('2026-11-29T08:00:00.000Z');
  });

  it('quotes the sample observation that holds a semicolon', () => {
    expect(
      lines[1]!.endsWith(
        ';"Navire MSC Horizon ; connaissement original, facture commerciale et BESC validés."',
      ),
    ).toBe(true);
  });

  it('leaves a missing value empty and keeps field order whatever the record key order', () => {
    const record = realRecord('r1', '2026-11-29T08:00:00.000Z', { valeur_caf: 0, numero_dossier: 'D-1' });
    const [, line] = buildCsvText(module1, [record]).split('\r\n');
    expect(line).toBe('D-1;;;;;;0;;;');
  });

  it('writes only the heading line for an empty list', () => {
    expect(buildCsvText(module1, []).split('\r\n')).toHaveLength(1);
  });
});

describe('CSV cell quoting', () => {
  it.each([
    ['plain text', 'plain text'],
    ['a;b', '"a;b"'],
    ['dit "oui"', '"dit ""oui"""'],
    ['ligne 1\nligne 2', '"ligne 1\nligne 2"'],
    ['ligne 1\r\nligne 2', '"ligne 1\r\nligne 2"'],
    ['virgule, seule', 'virgule, seule'],
  ])('%j → %j', (text, expected) => {
    expect(quoteCell(text)).toBe(expected);
  });
});

describe('formula guard', () => {
  it.each([
    ['=SOMME(A1:A9)', "'=SOMME(A1:A9)"],
    ['+242 06 612 34 56', "'+242 06 612 34 56"],
    ['-5', "'-5"],
    ['@cmd', "'@cmd"],
    ['\tcaché', "'\tcaché"],
    ['\rcaché', "'\rcaché"],
    ["'=déjà", "''=déjà"],
    ["'apostrophe", "'apostrophe"],
    ['a=b', 'a=b'],
    ['', ''],
  ])('%j is written as %j and read back unchanged', (text, written) => {
    expect(guardFormula(text)).toBe(written);
    expect(unguardFormula(written)).toBe(text);
  });

  it('applies to texts, not to numbers', () => {
    const record = realRecord('r1', '2026-11-29T08:00:00.000Z', { valeur_caf: -5, observations: '=1+1' });
    const cells = buildCsvText(module1, [record]).split('\r\n')[1]!.split(';');
    expect(cells[6]).toBe('-5');
    expect(cells[9]).toBe("'=1+1");
  });
});

describe('plain decimal numbers', () => {
  it.each([
    [18500000, '18500000'],
    [1250.5, '1250.5'],
    [-0.25, '-0.25'],
    [1e21, '1000000000000000000000'],
    [-2.5e22, '-25000000000000000000000'],
    [1.5e-7, '0.00000015'],
    [Number.NaN, ''],
  ])('%d → %s', (value, expected) => {
    expect(plainDecimal(value)).toBe(expected);
  });
});

describe('CSV file name', () => {
  it.each([
    [new Date(2026, 10, 27, 9, 30), 'module1-27-11-2026.csv'],
    [new Date(2027, 0, 3, 23, 59), 'module1-03-01-2027.csv'],
  ])('on %s', (now, expected) => {
    expect(csvFileName(module1, { now: () => now })).toBe(expected);
  });
});
