// Package export and import on the page's own IndexedDB.

import { deleteDB } from 'idb';
import { catalogue, computeCalculatedFields } from '../src/catalogue';
import { encodeBase64 } from '../src/platform/base64';
import { newUuid } from '../src/platform/random';
import { databaseName, mergeTombstones, openLocalStore, readTable, writeRecordsAsIs } from '../src/store';
import type { LocalStore, StoredRecord } from '../src/store';
import { exportPackage, importPackage } from '../src/sync/packageStore';
import type { SyncBench, SyncMeasure } from './syncApi';
import { tombstone } from './records';
import { bareWriteMs, readModuleTables } from './storeFloor';

let opened: Promise<LocalStore> | undefined;
let kept: Blob | undefined;

function store(): Promise<LocalStore> {
  opened ??= openLocalStore();
  return opened;
}

function fail(message: string): never {
  throw new Error(`syncBench: ${message}`);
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
    est_formation: false,
  };
}

const syncBench: SyncBench = {
  async reset() {
    if (opened) (await opened).db.close();
    opened = undefined;
    await deleteDB(databaseName(), { blocked: () => fail('database still open elsewhere') });
  },

  async seed(count) {
    const local = await store();
    const instant = new Date().toISOString();
    for (const [moduleIndex, module] of catalogue.entries()) {
      const share = Math.floor(count / catalogue.length) + (moduleIndex < count % catalogue.length ? 1 : 0);
      await writeRecordsAsIs(
        local,
        module.table,
        Array.from({ length: share }, (_, n) => record(moduleIndex, n, instant)),
      );
    }
    await mergeTombstones(
      local,
      Array.from({ length: 2000 }, () => tombstone(instant)),
    );
  },

  async exportPackage(): Promise<SyncMeasure> {
    const local = await store();
    const start = performance.now();
    const paquet = await exportPackage(local, 'appareil-banc');
    // What the button hands off: the UTF-8 bytes, as base64 for the host's command (the desktop path;
    // a download takes the bytes as they are).
    const octets = new TextEncoder().encode(paquet.texte);
    const base64 = encodeBase64(octets);
    kept = new Blob([octets], { type: 'application/json' });
    const ms = performance.now() - start;
    if (base64.length === 0) fail('empty package');
    let records = 0;
    for (const module of catalogue) records += (await readTable(local, module.table)).length;
    return { ms, records, packageBytes: kept.size };
  },

  async importPackage(expected): Promise<SyncMeasure> {
    const file = kept ?? fail('no package kept');
    const local = await store();
    const start = performance.now();
    const result = await importPackage(local, await file.text(), 'proprietaire');
    const ms = performance.now() - start;
    if (
      result.ajoutes !== expected.added ||
      result.misAJour !== expected.replaced ||
      result.conflits.length
    ) {
      fail(`${result.ajoutes} added, ${result.misAJour} replaced, ${result.conflits.length} conflicts`);
    }
    return { ms, records: result.ajoutes + result.misAJour, packageBytes: file.size };
  },

  async bareWrites() {
    const lists = await readModuleTables(await store());
    await syncBench.reset();
    return bareWriteMs(await store(), lists, { replace: false, transactionPerTable: true });
  },
};

window.syncBench = syncBench;
