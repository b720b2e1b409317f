// The exported file read by an outside CSV reader: Python's csv module, as a spreadsheet would read it.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { findModule } from '../../catalogue';
import { utf8Base64 } from '../../platform/base64';
import { sampleRecords } from '../testing';
import { buildCsvText } from './csvExport';

// Debian's interpreter (installed by scripts/setup.sh), not whatever shim comes first on PATH.
const DEBIAN_PYTHON = '/usr/bin/python3';
const READ_WITH_PYTHON = `
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter=';'))))
`;

describe("Python's csv module", () => {
  it('reads the exported bytes with accents, quotes, line breaks and columns intact', () => {
    const module = findModule('module1');
    const samples = sampleRecords('module1');
    samples[2] = { ...samples[2]!, observations: 'Réf. « A » ; dit "oui"\r\nsuite à l’entrepôt' };
    const path = join(mkdtempSync(join(tmpdir(), 'quaivex-csv-')), 'module1.csv');
    writeFileSync(path, Buffer.from(utf8Base64(buildCsvText(module, samples)), 'base64'));

    const rows = JSON.parse(
      execFileSync(DEBIAN_PYTHON, ['-c', READ_WITH_PYTHON, path], { encoding: 'utf8' }),
    ) as string[][];

    expect(rows[0]).toEqual(module.champs.map((field) => field.libelle));
    expect(rows.slice(1)).toEqual(
      samples.map((sample) => module.champs.map((field) => String(sample[field.cle] ?? ''))),
    );
  }, 30_000);
});
