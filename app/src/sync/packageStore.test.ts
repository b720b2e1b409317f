import { describe, expect, it } from 'vitest';
import { catalogue } from '../catalogue';
import {
  TOMBSTONES_KEY,
  deleteRecords,
  readRecord,
  readTable,
  readTombstones,
  saveRecord,
  verifyChain,
  writeMeta,
  writeRecordsAsIs,
} from '../store';
import type { LocalStore, StoredRecord } from '../store';
import { readJournal } from '../store/journal/journal';
import { listSideData, manualClock, openFreshStore } from '../store/testing';
import { exportPackage, importPackage, resolvePackageConflict } from './packageStore';
import type { SyncPackage } from './syncPackage';

const DOSSIERS = 'dossiers_transit';
const CAISSE = 'caisse_transit';
const EXPORT_MS = Date.UTC(2026, 11, 14, 9, 30, 0, 125);

/** Two installations, each on a database of its own; the importer's clock runs later. */
async function twoDevices(): Promise<{ a: LocalStore; b: LocalStore }> {
  const a = await openFreshStore({ clock: manualClock(EXPORT_MS) });
  const b = await openFreshStore({ clock: manualClock(EXPORT_MS + 3_600_000) });
  return { a, b };
}

async function packageOf(store: LocalStore): Promise<string> {
  return (await exportPackage(store, 'appareil-test')).texte;
}

/** Makes `b` hold exactly what `a` holds, the way a first package does. */
async function copyAll(a: LocalStore, b: LocalStore): Promise<void> {
  await importPackage(b, await packageOf(a), 'proprietaire');
}

const zeros = { ajoutes: 0, misAJour: 0, supprimes: 0, conflits: [] };

describe('exporting a package', () => {
  it('writes the members in order, every table in catalogue order, without training records', async () => {
    const store = await openFreshStore({ clock: manualClock(EXPORT_MS, 0) });
    await saveRecord(store, DOSSIERS, { id: 'd1', numero_dossier: 'D-1' }, 'awa');
    await saveRecord(store, DOSSIERS, { id: 'f1', numero_dossier: 'F-1' }, 'awa', true);
    await writeRecordsAsIs(store, CAISSE, [
      {
        id: 'ex-module5-1',
        op_uuid: 'op-ex-module5-1',
        version_enregistrement: 1,
        cree_le: 'x',
        modifie_le: 'x',
        est_exemple: true,
        est_formation: false,
      },
    ]);
    await deleteRecords(store, CAISSE, ['c9'], 'awa');
    const journalBefore = await readJournal(store);

    const exported = await exportPackage(store, 'appareil-0a1b2c');
    expect(exported.nomFichier).toBe(`sync-qvx-${EXPORT_MS}.json`);
    expect(exported.tombstones).toBe(1);
    expect(exported.texte).toBe(JSON.stringify(JSON.parse(exported.texte), null, 2));

    const paquet = JSON.parse(exported.texte) as SyncPackage;
    expect(Object.keys(paquet)).toEqual([
      'version_format',
      'appareil_emetteur',
      'genere_le',
      'tables',
      'tombstones',
    ]);
    expect(paquet.version_format).toBe(1);
    expect(paquet.appareil_emetteur).toBe('appareil-0a1b2c');
    expect(paquet.genere_le).toBe('2026-12-14T09:30:00.125Z');
    expect(Object.keys(paquet.tables)).toEqual(catalogue.map((module) => module.table));
    expect(paquet.tables[DOSSIERS]).toEqual([await readRecord(store, DOSSIERS, 'd1')]);
    expect(paquet.tables[CAISSE]?.map((record) => record.id)).toEqual(['ex-module5-1']);
    expect(paquet.tombstones).toEqual(await readTombstones(store));
    // Exporting is a snapshot: nothing is journalled or changed.
    expect(await readJournal(store)).toEqual(journalBefore);
  });

  it('carries a damaged tombstone marker as an empty list', async () => {
    const store = await openFreshStore();
    await writeMeta(store, TOMBSTONES_KEY, { pas: 'une liste' });
    const exported = await exportPackage(store, 'x');
    expect(exported.tombstones).toBe(0);
    expect((JSON.parse(exported.texte) as SyncPackage).tombstones).toEqual([]);
  });
});

describe('importing a package', () => {
  it('adds what is missing and, re-imported on either device, changes nothing', async () => {
    const { a, b } = await twoDevices();
    await saveRecord(a, DOSSIERS, { id: 'd1', numero_dossier: 'D-1' }, 'awa');
    await saveRecord(a, CAISSE, { id: 'c1', libelle_operation: 'Quittance' }, 'awa');
    const texte = await packageOf(a);

    expect(await importPackage(b, texte, 'ben')).toEqual({ ...zeros, ajoutes: 2 });
    expect(await readRecord(b, DOSSIERS, 'd1')).toEqual(await readRecord(a, DOSSIERS, 'd1'));
    // Added records leave no journal entry on the importer.
    expect(await readJournal(b)).toEqual([]);

    expect(await importPackage(b, texte, 'ben')).toEqual(zeros);
    const journalA = await readJournal(a);
    expect(await importPackage(a, texte, 'awa')).toEqual(zeros);
    expect(await readJournal(a)).toEqual(journalA);
  });

  it('replaces a record edited on one side and ignores an older version', async () => {
    const { a, b } = await twoDevices();
    await saveRecord(a, DOSSIERS, { id: 'd1', numero_dossier: 'D-1' }, 'awa');
    await saveRecord(a, DOSSIERS, { id: 'd2', numero_dossier: 'D-2' }, 'awa');
    await copyAll(a, b);
    await saveRecord(a, DOSSIERS, { id: 'd1', numero_dossier: 'D-1 bis' }, 'awa');
    await saveRecord(b, DOSSIERS, { id: 'd2', numero_dossier: 'D-2 ter' }, 'ben');

    expect(await importPackage(b, await packageOf(a), 'ben')).toEqual({ ...zeros, misAJour: 1 });
    const replaced = await readRecord(b, DOSSIERS, 'd1');
    // Written as it is: the other device's envelope, not a new stamp.
    expect(replaced).toEqual(await readRecord(a, DOSSIERS, 'd1'));
    expect(replaced?.version_enregistrement).toBe(2);
    expect((await readRecord(b, DOSSIERS, 'd2'))?.numero_dossier).toBe('D-2 ter');
  });

  it.each([
    {
      cas: 'edited on both sides from the same version',
      local: { id: 'r1', numero_dossier: 'D-1', navire: 'MSC Ama' },
      distant: { id: 'r1', numero_dossier: 'D-1', navire: 'CMA Lome' },
      conflit: true,
    },
    {
      cas: 'the same values set in another member order',
      local: { id: 'r1', numero_dossier: 'D-1', navire: 'MSC Ama' },
      distant: { id: 'r1', navire: 'MSC Ama', numero_dossier: 'D-1' },
      conflit: true,
    },
    {
      cas: 'the same values written at other instants by other operations',
      local: { id: 'r1', numero_dossier: 'D-1', navire: 'MSC Ama' },
      distant: { id: 'r1', numero_dossier: 'D-1', navire: 'MSC Ama' },
      conflit: false,
    },
  ])('at equal versions, $cas: conflict $conflit', async ({ local, distant, conflit }) => {
    const { a, b } = await twoDevices();
    const envelope = {
      version_enregistrement: 2,
      cree_le: '2026-12-01T08:00:00.000Z',
      est_exemple: false,
      est_formation: false,
    };
    const localRecord = {
      ...local,
      ...envelope,
      op_uuid: 'op-b',
      modifie_le: '2026-12-02T08:00:00.000Z',
    } as StoredRecord;
    const distantRecord = {
      ...distant,
      ...envelope,
      op_uuid: 'op-a',
      modifie_le: '2026-12-03T08:00:00.000Z',
    } as StoredRecord;
    await writeRecordsAsIs(b, DOSSIERS, [localRecord]);
    await writeRecordsAsIs(a, DOSSIERS, [distantRecord]);

    const result = await importPackage(b, await packageOf(a), 'ben');
    expect(result.conflits).toEqual(
      conflit
        ? [{ id: 'r1', table: DOSSIERS, local: localRecord, distant: distantRecord, source: 'paquet' }]
        : [],
    );
    expect({ ...result, conflits: [] }).toEqual(zeros);
    // A conflict is left for the user: the stored record is untouched.
    expect(await readRecord(b, DOSSIERS, 'r1')).toEqual(localRecord);
  });

  it('finds an unsettled conflict again on the next import', async () => {
    const { a, b } = await twoDevices();
    await saveRecord(a, DOSSIERS, { id: 'd1', numero_dossier: 'D-1' }, 'awa');
    await copyAll(a, b);
    await saveRecord(a, DOSSIERS, { id: 'd1', numero_dossier: 'D-1 A' }, 'awa');
    await saveRecord(b, DOSSIERS, { id: 'd1', numero_dossier: 'D-1 B' }, 'ben');
    const texte = await packageOf(a);
    expect((await importPackage(b, texte, 'ben')).conflits).toHaveLength(1);
    expect((await importPackage(b, texte, 'ben')).conflits).toHaveLength(1);
  });

  it('compares a training record of the importer like any other', async () => {
    const { a, b } = await twoDevices();
    await saveRecord(a, DOSSIERS, { id: 'd1', numero_dossier: 'D-1' }, 'awa');
    await saveRecord(b, DOSSIERS, { id: 'd1', numero_dossier: 'Essai' }, 'ben', true);
    const result = await importPackage(b, await packageOf(a), 'ben');
    expect(result.conflits.map((conflit) => conflit.local.est_formation)).toEqual([true]);
  });

  it('deletes what the exporting device deleted, whatever its version here, and passes the tombstone on', async () => {
    const { a, b } = await twoDevices();
    await saveRecord(a, DOSSIERS, { id: 'd1' }, 'awa');
    await saveRecord(a, DOSSIERS, { id: 'd2' }, 'awa');
    await copyAll(a, b);
    for (let i = 0; i < 3; i += 1) await saveRecord(b, DOSSIERS, { id: 'd1', navire: `v${i}` }, 'ben');
    await deleteRecords(a, DOSSIERS, ['d1'], 'awa');

    expect(await importPackage(b, await packageOf(a), 'ben')).toEqual({ ...zeros, supprimes: 1 });
    expect((await readTable(b, DOSSIERS)).map((record) => record.id)).toEqual(['d2']);
    const entries = await readJournal(b);
    expect(entries.at(-1)).toMatchObject({
      utilisateur: 'ben',
      action: 'SYNC_TOMBSTONES',
      cible: 'sync_locale',
      details: 'nb=1',
    });
    expect((await verifyChain(b)).intact).toBe(true);

    // The importer's own next package carries the deletion to a third device.
    const c = await openFreshStore();
    await writeRecordsAsIs(c, DOSSIERS, [
      {
        id: 'd1',
        op_uuid: 'op-c',
        version_enregistrement: 9,
        cree_le: 'x',
        modifie_le: 'x',
        est_formation: false,
      },
    ]);
    const fromB = JSON.parse(await packageOf(b)) as SyncPackage;
    expect(fromB.tombstones).toEqual([
      expect.objectContaining({ table: DOSSIERS, id: 'd1', deleted_by: 'awa' }),
    ]);
    expect(await importPackage(c, JSON.stringify(fromB), 'eva')).toMatchObject({ supprimes: 1 });
    expect(await readRecord(c, DOSSIERS, 'd1')).toBeUndefined();
  });

  it('deletes a record listed among the tombstones, then adds it back from the tables', async () => {
    const b = await openFreshStore();
    await saveRecord(b, DOSSIERS, { id: 'd1', numero_dossier: 'ancien' }, 'ben');
    const record = {
      id: 'd1',
      op_uuid: 'op-1',
      version_enregistrement: 1,
      cree_le: 'x',
      modifie_le: 'x',
      est_formation: false,
      numero_dossier: 'nouveau',
    };
    const paquet = {
      version_format: 1,
      appareil_emetteur: 'autre',
      genere_le: '2026-12-14T09:00:00.000Z',
      tables: { [DOSSIERS]: [record] },
      tombstones: [{ table: DOSSIERS, id: 'd1', deleted_at: '2026-12-14T08:00:00.000Z', deleted_by: 'awa' }],
    };
    expect(await importPackage(b, JSON.stringify(paquet), 'ben')).toEqual({
      ...zeros,
      ajoutes: 1,
      supprimes: 1,
    });
    expect(await readRecord(b, DOSSIERS, 'd1')).toEqual(record);
  });

  it.each([
    ['an empty object', '{}'],
    ['members that are not lists', '{"tables": {"dossiers_transit": {"id": "d1"}}, "tombstones": "aucune"}'],
    ['tables that is a list', '{"tables": [[{"id": "d1"}]], "tombstones": []}'],
    [
      'a table unknown to the catalogue',
      '{"tables": {"comptes": [{"id": "pirate", "role": "proprietaire"}]}}',
    ],
    ['a JSON value that is not an object', '[1, 2, 3]'],
  ])('imports nothing from %s', async (_cas, texte) => {
    const store = await openFreshStore();
    expect(await importPackage(store, texte, 'ben')).toEqual(zeros);
    expect(await readTable(store, 'comptes')).toEqual([]);
  });

  it('fails on text that is not JSON, before writing anything', async () => {
    const store = await openFreshStore();
    await expect(importPackage(store, 'sync-qvx,pas du json', 'ben')).rejects.toThrow(SyntaxError);
    expect(await readJournal(store)).toEqual([]);
  });

  it('keeps the deletions and the tables written before a record the store refuses', async () => {
    const { a, b } = await twoDevices();
    await saveRecord(a, DOSSIERS, { id: 'd1' }, 'awa');
    await saveRecord(b, 'repertoire_transit', { id: 'r1' }, 'ben');
    const paquet = JSON.parse(await packageOf(a)) as {
      tables: Record<string, unknown[]>;
      tombstones: unknown[];
    };
    paquet.tombstones = [{ table: 'repertoire_transit', id: 'r1', deleted_at: 'x', deleted_by: 'awa' }];
    paquet.tables[CAISSE] = [{ id: 'c1', version_enregistrement: 1 }, { sans: 'identifiant' }];

    await expect(importPackage(b, JSON.stringify(paquet), 'ben')).rejects.toThrow();
    expect(await readRecord(b, 'repertoire_transit', 'r1')).toBeUndefined();
    expect(await readRecord(b, DOSSIERS, 'd1')).toEqual(await readRecord(a, DOSSIERS, 'd1'));
    // The failing table is written all or nothing.
    expect(await readTable(b, CAISSE)).toEqual([]);
  });
});

describe('settling a package conflict', () => {
  it.each([
    ['local', 'D-1 B', 'CONFLIT_RESOLU_LOCAL'],
    ['distant', 'D-1 A', 'CONFLIT_RESOLU_DISTANT'],
  ] as const)(
    'keeping the %s version writes it above both versions and journals it',
    async (choix, kept, action) => {
      const { a, b } = await twoDevices();
      await saveRecord(a, DOSSIERS, { id: 'd1', numero_dossier: 'D-1' }, 'awa');
      await copyAll(a, b);
      await saveRecord(a, DOSSIERS, { id: 'd1', numero_dossier: 'D-1 A' }, 'awa');
      await saveRecord(a, DOSSIERS, { id: 'd1', numero_dossier: 'D-1 A' }, 'awa');
      await saveRecord(b, DOSSIERS, { id: 'd1', numero_dossier: 'D-1 B' }, 'ben');
      // b at version 2 and a at version 3: a is imported as a replacement, so the conflict is made by hand.
      const conflit = {
        id: 'd1',
        table: DOSSIERS,
        local: (await readRecord(b, DOSSIERS, 'd1'))!,
        distant: (await readRecord(a, DOSSIERS, 'd1'))!,
        source: 'paquet' as const,
      };
      const { version } = await resolvePackageConflict(b, conflit, choix, 'proprietaire');
      expect(version).toBe(4);

      const stored = await readRecord(b, DOSSIERS, 'd1');
      const source = choix === 'local' ? conflit.local : conflit.distant;
      expect(stored).toMatchObject({
        numero_dossier: kept,
        version_enregistrement: 4,
        cree_le: source.cree_le,
      });
      expect(stored?.op_uuid).not.toBe(conflit.local.op_uuid);
      expect(stored?.op_uuid).not.toBe(conflit.distant.op_uuid);
      expect(String(stored?.modifie_le) > conflit.local.modifie_le).toBe(true);
      expect((await readJournal(b)).at(-1)).toMatchObject({
        utilisateur: 'proprietaire',
        action,
        cible: 'dossiers_transit:d1',
        details: 'version=4',
      });
      expect((await verifyChain(b)).intact).toBe(true);

      // The kept version now wins on the other device too.
      expect(await importPackage(a, await packageOf(b), 'awa')).toMatchObject({ misAJour: 1, conflits: [] });
    },
  );

  it('counts a missing version as 1', async () => {
    const store = await openFreshStore();
    const bare = { id: 'd9', numero_dossier: 'x' } as unknown as StoredRecord;
    const { version } = await resolvePackageConflict(
      store,
      { id: 'd9', table: DOSSIERS, local: bare, distant: bare, source: 'paquet' },
      'local',
      'proprietaire',
    );
    expect(version).toBe(2);
  });
});

describe("the lists' side data", () => {
  it('stays exact through an import (additions, replacements, deletions) and a resolved conflict', async () => {
    const { a, b } = await twoDevices();
    await saveRecord(a, DOSSIERS, { id: 'd1', date_arrivee: '01/02/2026' }, 'awa');
    await saveRecord(a, DOSSIERS, { id: 'd2' }, 'awa');
    await saveRecord(a, CAISSE, { id: 'c1', libelle_operation: 'A' }, 'awa');
    await copyAll(a, b);
    await saveRecord(a, DOSSIERS, { id: 'd1', date_arrivee: '05/12/2026' }, 'awa');
    await saveRecord(a, DOSSIERS, { id: 'd9', est_exemple: true }, 'awa');
    await deleteRecords(a, DOSSIERS, ['d2'], 'awa');
    await saveRecord(a, CAISSE, { id: 'c1', libelle_operation: 'B' }, 'awa');
    await saveRecord(b, CAISSE, { id: 'c1', libelle_operation: 'C' }, 'ben');

    const result = await importPackage(b, await packageOf(a), 'ben');
    expect(result).toMatchObject({ ajoutes: 1, misAJour: 1, supprimes: 1 });
    expect(result.conflits).toHaveLength(1);
    const afterImport = await listSideData(b);
    expect(afterImport.actual).toEqual(afterImport.expected);

    await resolvePackageConflict(b, result.conflits[0]!, 'distant', 'ben');
    const afterResolution = await listSideData(b);
    expect(afterResolution.actual).toEqual(afterResolution.expected);
    expect(afterResolution.actual.find((entry) => entry.id === 'd1')?.tri).toBe('2026-12-05');
  });
});
