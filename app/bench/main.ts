// The benchmark page: times the real store code on the page's own IndexedDB and offers the measures
// to the driver on `window.storeBench`.

import { deleteDB } from 'idb';
import {
  appendInTransaction,
  databaseName,
  inTransaction,
  mergeTombstones,
  openLocalStore,
  readTable,
  saveRecord,
  STORES,
  verifyChain,
  writeRecordsAsIs,
} from '../src/store';
import type { LocalStore } from '../src/store';
import { steppingClock } from '../src/platform/steppingClock';
import { verifyOrderedEntries } from '../src/store/journal/chain';
import { readJournal } from '../src/store/journal/journal';
import './backup';
import './sync';
import type { StoreBench } from './api';
import { DOSSIER_TABLE, dossierValues, journalInput, storedDossier, tombstone } from './records';

const USER = 'agent.transit';
let opened: Promise<LocalStore> | undefined;

function store(): Promise<LocalStore> {
  opened ??= openLocalStore();
  return opened;
}

async function closeStore(): Promise<void> {
  if (!opened) return;
  (await opened).db.close();
  opened = undefined;
}

function since(start: number): number {
  return performance.now() - start;
}

function fail(message: string): never {
  throw new Error(`storeBench: ${message}`);
}

const storeBench: StoreBench = {
  async reset() {
    await closeStore();
    await deleteDB(databaseName(), { blocked: () => fail('database still open elsewhere') });
  },

  async saveRecords(count, tombstones) {
    const local = await store();
    const instant = new Date().toISOString();
    if (tombstones > 0) {
      await mergeTombstones(
        local,
        Array.from({ length: tombstones }, () => tombstone(instant)),
      );
    }
    const values = Array.from({ length: count }, (_, n) => dossierValues(n));
    const start = performance.now();
    for (const recordValues of values) await saveRecord(local, DOSSIER_TABLE, recordValues, USER);
    const ms = since(start);
    const saved = (await readTable(local, DOSSIER_TABLE)).length;
    const chain = await verifyChain(local);
    if (saved !== count || !chain.intact || chain.total !== count) {
      fail(`${saved} records and ${chain.total} entries (intact: ${chain.intact}) after ${count} saves`);
    }
    return { ms, saved };
  },

  async seedTable(count) {
    const instant = new Date().toISOString();
    const records = Array.from({ length: count }, (_, n) => storedDossier(n, instant));
    await writeRecordsAsIs(await store(), DOSSIER_TABLE, records);
  },

  async readTable() {
    const local = await store();
    const start = performance.now();
    const rows = await readTable(local, DOSSIER_TABLE);
    return { ms: since(start), rows: rows.length };
  },

  async seedJournal(count) {
    await closeStore();
    // Entries 47 s apart, as the real append writes them, in one transaction to keep seeding short.
    const seeding = await openLocalStore({ clock: steppingClock(Date.UTC(2026, 0, 5, 8), 47_000) });
    await inTransaction(seeding, [STORES.journal], async (tx) => {
      for (let n = 0; n < count; n += 1) await appendInTransaction(seeding, tx, journalInput(n));
    });
    seeding.db.close();
  },

  async verifyJournal() {
    const local = await store();
    let start = performance.now();
    const result = await verifyChain(local);
    const ms = since(start);
    if (!result.intact) fail(`chain broken at ${result.anomalieIndex}`);

    start = performance.now();
    const entries = await readJournal(local);
    const readMs = since(start);
    start = performance.now();
    const again = verifyOrderedEntries(entries);
    const digestMs = since(start);
    if (!again.intact) fail('second pass found a break');
    return { ms, total: result.total, readMs, digestMs };
  },
};

window.storeBench = storeBench;
