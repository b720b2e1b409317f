import { describe, expect, it } from 'vitest';
import { writeMeta, writeParametre, writeRecordsAsIs, readTable } from './access';
import { changeMarker, onSharedWrite } from './changeMarker';
import { appendEntry } from './journal/journal';
import { deleteRecords, saveRecord } from './records/recordWrites';
import { clearSamples, loadSamples } from './records/samples';
import { applyTombstones, mergeTombstones } from './records/tombstones';
import { restorePayload } from './backup/restore';
import { inTransaction } from './database';
import type { LocalStore } from './database';
import { openFreshStore } from './testing';

const table = 'caisse_transit';

async function moves(store: LocalStore, write: () => Promise<unknown>): Promise<boolean> {
  const before = changeMarker(store);
  await write();
  return changeMarker(store) !== before;
}

describe('change marker', () => {
  it('moves after every write path that changes shared data', async () => {
    const store = await openFreshStore();
    const paths: [string, () => Promise<unknown>][] = [
      ['save', () => saveRecord(store, table, { id: 'a', libelle: 'x' }, 'awa')],
      ['delete', () => deleteRecords(store, table, ['a'], 'awa')],
      ['records as they are', () => writeRecordsAsIs(store, table, [{ id: 'b' } as never])],
      ['samples', () => loadSamples(store, 'awa')],
      ['clear samples', () => clearSamples(store, 'awa')],
      [
        'tombstones merged',
        () => mergeTombstones(store, [{ table, id: 'z', deleted_at: '', deleted_by: 'x' }]),
      ],
      [
        'tombstones applied',
        () => applyTombstones(store, [{ table, id: 'b', deleted_at: '', deleted_by: 'x' }], 'awa'),
      ],
      ['restore', () => restorePayload(store, { [table]: [{ id: 'r' }] }, 'awa')],
      ['setting', () => writeParametre(store, 'structure', { nomOrganisme: 'X' })],
      ['marker entry', () => writeMeta(store, 'invitations_equipe', [])],
      [
        'account',
        () => inTransaction(store, ['comptes'], (tx) => tx.objectStore('comptes').put({ id: 'c' })),
      ],
    ];
    for (const [name, write] of paths)
      expect({ name, moved: await moves(store, write) }).toEqual({ name, moved: true });
  });

  it('stays for reads, journal appends and aborted writes', async () => {
    const store = await openFreshStore();
    expect(await moves(store, () => readTable(store, table))).toBe(false);
    expect(
      await moves(store, () =>
        appendEntry(store, { utilisateur: 'a', action: 'X', cible: 'y', details: '' }),
      ),
    ).toBe(false);
    const aborted = inTransaction(store, [table], async (tx) => {
      await tx.objectStore(table).put({ id: 'k' });
      throw new Error('stop');
    });
    expect(await moves(store, () => aborted.catch(() => undefined))).toBe(false);
    expect(await readTable(store, table)).toEqual([]);
  });

  it('moves only once the write has committed, so a reader that saw the old marker reads the new data', async () => {
    const store = await openFreshStore();
    const seen: number[] = [];
    const write = inTransaction(store, [table], async (tx) => {
      await tx.objectStore(table).put({ id: 'k' });
      seen.push(changeMarker(store));
    });
    await write;
    expect(seen).toEqual([0]);
    expect(changeMarker(store)).toBe(1);
  });
});

describe('shared write listeners', () => {
  it('hears each committed shared write once, never a journal append, and stops when asked', async () => {
    const store = await openFreshStore();
    const heard: number[] = [];
    const stop = onSharedWrite(store, () => heard.push(changeMarker(store)));
    await saveRecord(store, table, { id: 'a' }, 'awa');
    await appendEntry(store, { utilisateur: 'a', action: 'X', cible: 'y', details: '' });
    await writeMeta(store, 'k', 1);
    stop();
    await writeMeta(store, 'k', 2);
    expect(heard).toEqual([1, 2]);
  });

  it('keeps a write successful when a listener throws', async () => {
    const store = await openFreshStore();
    onSharedWrite(store, () => {
      throw new Error('listener');
    });
    await expect(saveRecord(store, table, { id: 'a' }, 'awa')).resolves.toMatchObject({ id: 'a' });
  });
});
