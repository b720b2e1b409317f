// Backup and restore on the page's own IndexedDB, through the same functions the settings screen uses.

import { deleteDB } from 'idb';
import { catalogue, computeCalculatedFields } from '../src/catalogue';
import { newUuid } from '../src/platform/random';
import {
  backupFileBytes,
  buildPayload,
  databaseName,
  openLocalStore,
  openSealedBackup,
  parseBackupFile,
  readTable,
  restorePayload,
  sealPayload,
  writeRecordsAsIs,
} from '../src/store';
import type { LocalStore, SealStep, StoredRecord } from '../src/store';
import type { BackupBench, BackupMeasure } from './backupApi';
import { bareWriteMs, readModuleTables } from './storeFloor';

const IDENTITY = { nomOrganisme: 'Transit Étoile du Pool', paysCode: 'CG', devise: 'FCFA' };
const PHRASE = 'quai nord 2026 — caisse';

let opened: Promise<LocalStore> | undefined;
let kept: Blob | undefined;
let seeded = 0;

function store(): Promise<LocalStore> {
  opened ??= openLocalStore();
  return opened;
}

function fail(message: string): never {
  throw new Error(`backupBench: ${message}`);
}

/** The n-th record of a module: one of its samples, made distinct. */
function record(moduleIndex: number, n: number, instant: string): StoredRecord {
  const module = catalogue[moduleIndex]!;
  const sample = module.exemples[n % module.exemples.length] ?? {};
  const varied = Object.fromEntries(
    Object.entries(sample).map(([cle, valeur]) => [
      cle,
      typeof valeur === 'string' && valeur.length > 3 ? `${valeur} ${n}` : valeur,
    ]),
  );
  return {
    ...computeCalculatedFields(module, varied),
    id: newUuid(),
    op_uuid: newUuid(),
    version_enregistrement: 1 + (n % 4),
    cree_le: instant,
    modifie_le: instant,
    est_exemple: false,
    est_formation: n % 50 === 0,
  };
}

function heap(): number {
  const memory = (performance as Performance & { memory?: { usedJSHeapSize: number } }).memory;
  return memory?.usedJSHeapSize ?? 0;
}

/**
 * Times `work` without its derivation and samples the heap: between steps, and every 100 ms whenever
 * the page's thread is free.
 */
async function measured(
  work: (onStep: (step: SealStep) => void) => Promise<{ fileBytes: number; records: number }>,
): Promise<BackupMeasure> {
  let peak = heap();
  const sample = () => {
    peak = Math.max(peak, heap());
  };
  const sampler = setInterval(sample, 100);
  let derivationStart = 0;
  let derivationMs = 0;
  const onStep = (step: SealStep) => {
    sample();
    const now = performance.now();
    if (step === 'derivation') derivationStart = now;
    else derivationMs = now - derivationStart;
  };
  const start = performance.now();
  try {
    const { fileBytes, records } = await work(onStep);
    sample();
    return {
      ms: performance.now() - start - derivationMs,
      derivationMs,
      peakHeapBytes: peak,
      fileBytes,
      records,
    };
  } finally {
    clearInterval(sampler);
  }
}

const backupBench: BackupBench = {
  async reset() {
    if (opened) (await opened).db.close();
    opened = undefined;
    kept = undefined;
    seeded = 0;
    await deleteDB(databaseName(), { blocked: () => fail('database still open elsewhere') });
  },

  async seed(count) {
    const local = await store();
    const instant = new Date().toISOString();
    for (const [moduleIndex, module] of catalogue.entries()) {
      const share = Math.floor(count / catalogue.length) + (moduleIndex < count % catalogue.length ? 1 : 0);
      const records = Array.from({ length: share }, (_, n) => record(moduleIndex, n, instant));
      await writeRecordsAsIs(local, module.table, records);
    }
    seeded = count;
  },

  async backup() {
    const local = await store();
    return measured(async (onStep) => {
      const payload = await buildPayload(local, IDENTITY);
      const sealed = await sealPayload(payload, PHRASE, { onStep });
      const bytes = backupFileBytes(sealed);
      // What the download path hands to the browser.
      kept = new Blob([bytes], { type: 'application/json' });
      return { fileBytes: bytes.length, records: seeded };
    });
  },

  async restore() {
    const file = kept ?? fail('no backup kept');
    const local = await store();
    const measure = await measured(async (onStep) => {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const payload = await openSealedBackup(parseBackupFile(bytes), PHRASE, { onStep });
      const result = await restorePayload(local, payload, 'proprietaire');
      return { fileBytes: file.size, records: result.fiches };
    });
    let stored = 0;
    for (const module of catalogue) stored += (await readTable(local, module.table)).length;
    if (measure.records !== seeded || stored !== seeded) {
      fail(`${measure.records} restored and ${stored} stored of ${seeded}`);
    }
    return measure;
  },

  async bareWrites() {
    const local = await store();
    return bareWriteMs(local, await readModuleTables(local), {
      replace: true,
      transactionPerTable: false,
    });
  },
};

window.backupBench = backupBench;
