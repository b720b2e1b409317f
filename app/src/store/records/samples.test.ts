import { describe, expect, it } from 'vitest';
import { readRecord, readTable } from '../access';
import { readJournal, verifyChain } from '../journal/journal';
import { manualClock, openFreshStore } from '../testing';
import { deleteRecords, saveRecord } from './recordWrites';
import { clearSamples, loadSamples } from './samples';
import { readTombstones } from './tombstones';

const T0 = Date.UTC(2026, 10, 29, 8, 0, 0, 0);
const TABLES = [
  'dossiers_transit',
  'baremes_transit',
  'factures_transit',
  'repertoire_transit',
  'caisse_transit',
];

async function countAll(store: Awaited<ReturnType<typeof openFreshStore>>): Promise<number> {
  let total = 0;
  for (const table of TABLES) total += (await readTable(store, table)).length;
  return total;
}

function journalSummary(entries: Awaited<ReturnType<typeof readJournal>>): string[] {
  return entries.map((entry) => `${entry.action} ${entry.cible} ${entry.details}`);
}

describe('load samples', () => {
  it('writes 15 records the first time and none the second, journalling both runs', async () => {
    const store = await openFreshStore({ clock: manualClock(T0, 0) });
    expect(await loadSamples(store, 'awa')).toBe(15);
    expect(await loadSamples(store, 'awa')).toBe(0);
    expect(await countAll(store)).toBe(15);
    expect(journalSummary(await readJournal(store))).toEqual([
      'GENERATION_EXEMPLES tous_modules nb=15',
      'GENERATION_EXEMPLES tous_modules nb=0',
    ]);
  });

  it('stamps the sample envelope and computes the calculated fields', async () => {
    const store = await openFreshStore({ clock: manualClock(T0, 5) });
    await loadSamples(store, 'awa');
    const invoice = await readRecord(store, 'factures_transit', 'ex-module3-1');
    expect(invoice).toMatchObject({
      numero_facture: 'FAC-QVX-101',
      montant_total: 3_450_000,
      reste_a_payer: 950_000,
      id: 'ex-module3-1',
      op_uuid: 'op-ex-module3-1',
      version_enregistrement: 1,
      cree_le: '2026-11-29T08:00:00.000Z',
      modifie_le: '2026-11-29T08:00:00.000Z',
      est_exemple: true,
      est_formation: false,
    });
    const margins = (await readTable(store, 'baremes_transit')).map((record) => record.marge_unitaire);
    expect(margins).toEqual([215_000, 115_000, 45_000]);
    expect((await readTable(store, 'caisse_transit')).map((record) => record.id)).toEqual([
      'ex-module5-1',
      'ex-module5-2',
      'ex-module5-3',
    ]);
  });

  it('brings back a deleted sample, skips an id already stored whatever its content, and leaves tombstones', async () => {
    const store = await openFreshStore();
    await saveRecord(store, 'dossiers_transit', { id: 'ex-module1-1', numero_dossier: 'MIEN' }, 'awa');
    expect(await loadSamples(store, 'awa')).toBe(14);
    await deleteRecords(store, 'baremes_transit', ['ex-module2-2'], 'awa');

    expect(await loadSamples(store, 'awa')).toBe(1);
    expect((await readRecord(store, 'dossiers_transit', 'ex-module1-1'))!.numero_dossier).toBe('MIEN');
    expect((await readRecord(store, 'baremes_transit', 'ex-module2-2'))!.est_exemple).toBe(true);
    expect((await readTombstones(store)).map((tombstone) => tombstone.id)).toEqual(['ex-module2-2']);
  });
});

describe('clear samples', () => {
  it('removes flagged samples only: an edited sample and real records survive', async () => {
    const store = await openFreshStore();
    await loadSamples(store, 'awa');
    await saveRecord(store, 'factures_transit', { id: 'ex-module3-2', est_exemple: false }, 'awa');
    await saveRecord(store, 'factures_transit', { id: 'reel', numero_facture: 'FAC-1' }, 'awa');
    await saveRecord(store, 'caisse_transit', { id: 'ex-module5-1' }, 'awa', true);

    expect(await clearSamples(store, 'ben')).toBe(14);
    expect((await readTable(store, 'factures_transit')).map((record) => record.id)).toEqual([
      'ex-module3-2',
      'reel',
    ]);
    expect(await countAll(store)).toBe(2);
    expect(await readTombstones(store)).toEqual([]);
  });

  it('writes one entry with nb=0 when there is nothing to clear', async () => {
    const store = await openFreshStore();
    expect(await clearSamples(store, 'ben')).toBe(0);
    expect(journalSummary(await readJournal(store))).toEqual(['EFFACEMENT_EXEMPLES tous_modules nb=0']);
  });
});

it('chains "CREATION", "SUPPRESSION_GROUPEE" and "GENERATION_EXEMPLES" in order', async () => {
  const store = await openFreshStore({ clock: manualClock(T0, 0) });
  await saveRecord(store, 'repertoire_transit', { id: 'r1' }, 'awa');
  await deleteRecords(store, 'repertoire_transit', ['r1'], 'awa');
  await loadSamples(store, 'awa');

  const entries = await readJournal(store);
  expect(journalSummary(entries)).toEqual([
    'CREATION repertoire_transit:r1 version=1',
    'SUPPRESSION_GROUPEE repertoire_transit nb=1',
    'GENERATION_EXEMPLES tous_modules nb=15',
  ]);
  expect(entries[1]!.hash_precedent).toBe(entries[0]!.hash_courant);
  expect(entries[2]!.hash_precedent).toBe(entries[1]!.hash_courant);
  expect(await verifyChain(store)).toEqual({ intact: true, total: 3 });
});
