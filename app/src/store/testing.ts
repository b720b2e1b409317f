// Test support: a fresh in-memory database per test and a clock the test moves by hand.

import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { unwrap } from 'idb';
import { steppingClock } from '../platform/steppingClock';
import type { SteppingClock } from '../platform/steppingClock';
import { catalogue, readNumber } from '../catalogue';
import { readTable } from './access';
import { openLocalStore } from './database';
import type { LocalStore, OpenOptions } from './database';
import { BALANCE_STORE } from './lists/clientBalances';
import type { ClientBalance } from './lists/clientBalances';
import { COUNTER_STORE, emptyCounts } from './lists/counters';
import type { CounterEntry, FlagCounts } from './lists/counters';
import { LIST_STORE, flagOf, listEntryOf } from './lists/listEntries';
import type { Flag, GroupPlace, ListEntry } from './lists/listEntries';
import { GROUP_STORE } from './lists/recordGroups';
import type { RecordGroup } from './lists/recordGroups';
import type { StoredRecord } from './types';

/** Starts at `startMs` and advances by `stepMs` at each reading (0 keeps it frozen). */
export function manualClock(startMs = Date.UTC(2026, 10, 29, 8, 0, 0, 0), stepMs = 1): SteppingClock {
  return steppingClock(startMs, stepMs);
}

/** Opens the store over a brand-new, empty IndexedDB. */
export function openFreshStore(options: OpenOptions = {}): Promise<LocalStore> {
  globalThis.indexedDB = new IDBFactory();
  return openLocalStore({ clock: manualClock(), ...options });
}

/** A record as the store writes it, with the given fields: not training, version 1. */
export function storedRecord(id: string, values: Record<string, unknown> = {}): StoredRecord {
  return {
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    cree_le: '2026-01-01T00:00:00.000Z',
    modifie_le: '2026-01-02T00:00:00.000Z',
    est_formation: false,
    ...values,
  };
}

/** The lists' side data as stored, and as the stored records say it should be, in the same order. */
export async function listSideData(
  store: LocalStore,
): Promise<{ expected: ListEntry[]; actual: ListEntry[] }> {
  const expected: ListEntry[] = [];
  for (const module of catalogue) {
    expected.push(...(await readTable(store, module.table)).map((record) => listEntryOf(module, record)));
  }
  // Which group holds the record is checked with the grouped copy, by `groupedCopy`.
  const actual = ((await store.db.getAll(LIST_STORE)) as ListEntry[]).map((entry) => {
    const { lot, libre, ...rest } = entry;
    return lot === undefined && libre === undefined ? entry : rest;
  });
  const order = (a: ListEntry, b: ListEntry) => indexedDB.cmp([a.table, a.id], [b.table, b.id]);
  return { expected: expected.sort(order), actual };
}

/** Each table's counters as stored, and as a plain count of its records says they should be. */
export async function counterData(
  store: LocalStore,
): Promise<{ expected: Record<string, FlagCounts>; actual: Record<string, FlagCounts> }> {
  const expected: Record<string, FlagCounts> = {};
  const actual: Record<string, FlagCounts> = {};
  for (const { table } of catalogue) {
    const counts = emptyCounts();
    for (const record of await readTable(store, table)) {
      counts[record.est_formation === true ? 1 : 0][record.est_exemple === true ? 1 : 0] += 1;
    }
    expected[table] = counts;
    const stored = (await store.db.get(COUNTER_STORE, table)) as CounterEntry | undefined;
    // A table never written has no counters yet, which reads as nothing counted.
    actual[table] = stored?.nombres ?? emptyCounts();
  }
  return { expected, actual };
}

/**
 * The client balances as stored, and as the invoices outside training mode say they should be: per
 * trimmed client name, the invoices with a balance due, the sum of the whole balances and the number of
 * the others.
 */
export async function balanceData(
  store: LocalStore,
): Promise<{ expected: ClientBalance[]; actual: ClientBalance[] }> {
  const byClient = new Map<string, { reste: number; factures: number; inexactes: number }>();
  for (const invoice of await readTable(store, 'factures_transit')) {
    const reste = readNumber(invoice.reste_a_payer);
    if (invoice.est_formation === true || !(reste > 0)) continue;
    const nom =
      invoice.nom_client === undefined || invoice.nom_client === null
        ? ''
        : String(invoice.nom_client).trim();
    const balance = byClient.get(nom) ?? { reste: 0, factures: 0, inexactes: 0 };
    byClient.set(nom, balance);
    balance.factures += 1;
    if (Number.isSafeInteger(reste)) balance.reste += reste;
    else balance.inexactes += 1;
  }
  const expected = [...byClient]
    .map(([nom, balance]) => ({ nom, ...balance }))
    .sort((a, b) => indexedDB.cmp(a.nom, b.nom));
  return { expected, actual: (await store.db.getAll(BALANCE_STORE)) as ClientBalance[] };
}

/** One record of the grouped copy with where it is kept: its group, or loose (taken from the table). */
export interface PlacedRecord {
  readonly table: string;
  readonly formation: Flag;
  readonly lot: GroupPlace | undefined;
  readonly record: StoredRecord;
}

/**
 * The grouped copy as stored, and as the tables and their side entries say it should be (each record
 * once, in a group of its flag, the one its side entry names, or loose), in the same order; with every
 * group's size.
 */
export async function groupedCopy(
  store: LocalStore,
): Promise<{ expected: PlacedRecord[]; actual: PlacedRecord[]; sizes: number[] }> {
  const expected: PlacedRecord[] = [];
  const loose: PlacedRecord[] = [];
  for (const module of catalogue) {
    for (const record of await readTable(store, module.table)) {
      const entry = (await store.db.get(LIST_STORE, [module.table, record.id])) as ListEntry | undefined;
      const formation = flagOf(record.est_formation);
      const lot = entry?.libre === 1 ? (entry.lot ?? 'libre') : entry?.lot;
      expected.push({ table: module.table, formation, lot, record });
      if (entry?.libre === 1)
        loose.push({ table: module.table, formation: entry.formation, lot: 'libre', record });
    }
  }
  const groups = (await store.db.getAll(GROUP_STORE)) as RecordGroup[];
  const actual = groups.flatMap((group) =>
    group.fiches.map((record): PlacedRecord => ({
      table: group.table,
      formation: group.formation,
      lot: group.lot,
      record,
    })),
  );
  actual.push(...loose);
  const order = (a: PlacedRecord, b: PlacedRecord) =>
    indexedDB.cmp([a.table, a.record.id], [b.table, b.record.id]);
  return {
    expected: expected.sort(order),
    actual: actual.sort(order),
    sizes: groups.map((group) => group.fiches.length),
  };
}

/**
 * Keeps a write transaction open over the table, so that a reading of it (the check of its side data)
 * waits; returns what lets it end.
 */
export function holdTable(store: LocalStore, table: string): () => Promise<void> {
  const tx = store.db.transaction(table, 'readwrite');
  const records = unwrap(tx.store);
  let held = true;
  const spin = () => {
    if (held) records.get('personne').onsuccess = spin;
  };
  spin();
  return () => {
    held = false;
    return tx.done;
  };
}
