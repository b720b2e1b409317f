import { createDecipheriv, pbkdf2Sync } from 'node:crypto';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { catalogue } from '../../catalogue';
import { readParametre, readTable, writeMeta } from '../access';
import type { LocalStore } from '../database';
import { readJournal, verifyChain } from '../journal/journal';
import { saveRecord } from '../records/recordWrites';
import { loadSamples } from '../records/samples';
import { deleteRecords } from '../records/recordWrites';
import { readTombstones } from '../records/tombstones';
import { STORES } from '../schema';
import { manualClock, openFreshStore } from '../testing';
import {
  BACKUP_ITERATIONS,
  InvalidBackupFileError,
  backupFileBytes,
  backupFileName,
  parseBackupFile,
} from './backupFile';
import type { SealedBackup } from './backupFile';
import { buildPayload } from './payload';
import type { BackupPayload } from './payload';
import { restorePayload } from './restore';
import { openSealedBackup, sealPayload } from './seal';

const T0 = Date.UTC(2026, 10, 29, 8, 0, 0, 0);
const PHRASE = 'quai nord 2026';
/** The production count is exercised by the independent decryption; the rest seal faster. */
const FAST = { iterations: 1000 };
const SLOW_MS = 60_000;
const TABLES = catalogue.map((module) => module.table);
const IDENTITY = { nomOrganisme: 'Transit Étoile', paysCode: 'CM', niveaux: ['Douala'] };

/** Every store of the database, whole: what "changes nothing" is checked against. */
async function everything(store: LocalStore): Promise<Record<string, unknown[]>> {
  const names = [...Object.values(STORES), ...TABLES];
  const dump: Record<string, unknown[]> = {};
  for (const name of names) dump[name] = await store.db.getAll(name);
  return dump;
}

/** A store holding real, sample and training records, a tombstone, an account and an identity. */
async function busyStore(startMs = T0): Promise<LocalStore> {
  const store = await openFreshStore({ clock: manualClock(startMs, 1) });
  await loadSamples(store, 'awa');
  await saveRecord(
    store,
    'dossiers_transit',
    { id: 'reel-1', numero_dossier: 'KTX-1', valeur_caf: 12 },
    'awa',
  );
  await saveRecord(store, 'caisse_transit', { id: 'reel-2', libelle: 'Provision « client »' }, 'awa');
  await saveRecord(store, 'factures_transit', { id: 'form-1', numero_facture: 'F-É1' }, 'awa', true);
  await saveRecord(store, 'dossiers_transit', { id: 'parti', numero_dossier: 'KTX-0' }, 'awa');
  await deleteRecords(store, 'dossiers_transit', ['parti'], 'awa');
  await store.db.put(STORES.comptes, { id: 'c1', identifiant: 'awa', role: 'proprietaire', actif: true });
  await store.db.put(STORES.formation, {
    id: 'f1',
    apprenant_id: 'c1',
    module_id: 'module1',
    etat: 'reussi',
  });
  await store.db.put(STORES.parametres, { cle: 'structure', valeur: { nomOrganisme: 'Ancien nom' } });
  return store;
}

function fileText(sealed: SealedBackup): string {
  return new TextDecoder().decode(backupFileBytes(sealed));
}

async function backupText(store: LocalStore, structure: unknown = IDENTITY): Promise<string> {
  return fileText(await sealPayload(await buildPayload(store, structure), PHRASE, FAST));
}

async function restoreText(store: LocalStore, text: string, phrase = PHRASE) {
  return restorePayload(store, await openSealedBackup(parseBackupFile(text), phrase), 'awa');
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('backup payload and file', () => {
  it('lists application, instant, identity, then each module table in catalogue order, records as stored', async () => {
    const store = await busyStore();
    const payload = await buildPayload(store, IDENTITY);
    expect(Object.keys(payload)).toEqual(['application', 'exporte_le', 'structure', ...TABLES]);
    expect(payload.application).toBe('com.korvel.quaivex');
    expect(payload.exporte_le).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    for (const table of TABLES) expect(payload[table]).toEqual(await readTable(store, table));
  });

  it('writes exactly the two-space JSON of the file object, with every byte as a number', async () => {
    const sealed: SealedBackup = {
      iterations: BACKUP_ITERATIONS,
      sel: Uint8Array.from({ length: 16 }, (_, i) => i * 17),
      iv: Uint8Array.from({ length: 12 }, (_, i) => 255 - i),
      donnees: Uint8Array.from({ length: 300 }, (_, i) => (i * 7) % 256),
    };
    const expected = JSON.stringify(
      {
        version: 1,
        algorithme: 'AES-256-GCM',
        kdf: 'PBKDF2-SHA-256',
        iterations: 600000,
        sel: [...sealed.sel],
        iv: [...sealed.iv],
        donnees: [...sealed.donnees],
      },
      null,
      2,
    );
    expect(fileText(sealed)).toBe(expected);
    expect(fileText({ ...sealed, donnees: new Uint8Array(0) })).toBe(
      JSON.stringify({ ...JSON.parse(expected), donnees: [] }, null, 2),
    );
    expect(parseBackupFile(expected)).toEqual(sealed);
  });

  it('names the file after the export instant in milliseconds', () => {
    expect(backupFileName(1796131843977)).toBe('qvx-sauvegarde-1796131843977.korvel.json');
  });

  it.each([
    ['missing iterations', { iterations: undefined }, BACKUP_ITERATIONS],
    ['zero iterations', { iterations: 0 }, BACKUP_ITERATIONS],
    ['other iterations', { iterations: 1000 }, 1000],
  ])('reads %s', (_label, change, iterations) => {
    const file = { version: 1, sel: [1, 2], iv: [3], donnees: [4, 5], ...change };
    expect(parseBackupFile(JSON.stringify(file)).iterations).toBe(iterations);
  });

  it.each([
    ['not JSON', '{"sel": ['],
    ['a list', '[]'],
    ['a byte above 255', JSON.stringify({ sel: [256], iv: [1], donnees: [1] })],
    ['a fraction', JSON.stringify({ sel: [1.5], iv: [1], donnees: [1] })],
    ['a text byte', JSON.stringify({ sel: [1], iv: ['1'], donnees: [1] })],
    ['no donnees', JSON.stringify({ sel: [1], iv: [1] })],
    ['negative iterations', JSON.stringify({ iterations: -5, sel: [1], iv: [1], donnees: [1] })],
    ['a leading zero', '{"sel": [01], "iv": [1], "donnees": [1]}'],
    ['content after the object', '{"sel": [1], "iv": [1], "donnees": [1]} {}'],
    ['a trailing comma', '{"sel": [1,], "iv": [1], "donnees": [1]}'],
    ['an unterminated list', '{"sel": [1, 2'],
  ])('refuses a file with %s', (_label, text) => {
    expect(() => parseBackupFile(text)).toThrow();
  });

  it.each([
    [
      'spaces, a byte order mark and other members',
      '\uFEFF { "kdf" : "x]}\\"", "n": {"a": [1, "]"]}, "sel":[ 1 ,2 ] , "iv": [0], "donnees": [255] } ',
    ],
    ['numbers written in other valid ways', '{"sel": [1.0, 2e0, 0], "iv": [3E0], "donnees": []}'],
    [
      'a repeated member, the last one kept',
      '{"sel": [9], "sel": [1, 2], "iv": [1], "donnees": [1], "iterations": 7}',
    ],
    ['an escaped member name', '{"s\\u0065l": [4], "iv": [1], "donnees": [1]}'],
    ['empty lists holding spaces', '{"sel": [ ], "iv": [\n], "donnees": [\t]}'],
    [
      "lists longer than the reader's first buffer, two-space indented",
      JSON.stringify(
        { sel: [0], iv: [10, 100], donnees: Array.from({ length: 5000 }, (_, i) => (i * 31) % 256) },
        null,
        2,
      ),
    ],
  ])('reads the bytes of a file as JSON.parse reads its text, with %s', (_label, text) => {
    const reference = JSON.parse(text.replace(/^\uFEFF/, '')) as {
      sel: number[];
      iv: number[];
      donnees: number[];
      iterations?: number;
    };
    const expected: SealedBackup = {
      iterations: reference.iterations ?? BACKUP_ITERATIONS,
      sel: Uint8Array.from(reference.sel),
      iv: Uint8Array.from(reference.iv),
      donnees: Uint8Array.from(reference.donnees),
    };
    expect(parseBackupFile(new TextEncoder().encode(text))).toEqual(expected);
  });

  it(
    'is decrypted by an independent implementation (OpenSSL through node:crypto)',
    async () => {
      const store = await busyStore();
      const payload = await buildPayload(store, IDENTITY);
      const file = JSON.parse(fileText(await sealPayload(payload, PHRASE))) as Record<string, number[]>;
      expect(file.iterations).toBe(600000);
      const key = pbkdf2Sync(Buffer.from(PHRASE, 'utf8'), Buffer.from(file.sel!), 600000, 32, 'sha256');
      const donnees = Buffer.from(file.donnees!);
      const decipher = createDecipheriv('aes-256-gcm', key, Buffer.from(file.iv!));
      decipher.setAuthTag(donnees.subarray(donnees.length - 16));
      const plain = Buffer.concat([
        decipher.update(donnees.subarray(0, donnees.length - 16)),
        decipher.final(),
      ]);
      expect(plain.toString('utf8')).toBe(JSON.stringify(payload));
    },
    SLOW_MS,
  );
});

describe('sealing', () => {
  it('gives two different files for the same data, and both open', async () => {
    const store = await busyStore();
    const payload = await buildPayload(store, IDENTITY);
    const [first, second] = [
      await sealPayload(payload, PHRASE, FAST),
      await sealPayload(payload, PHRASE, FAST),
    ];
    expect(first.sel).not.toEqual(second.sel);
    expect(first.iv).not.toEqual(second.iv);
    expect(first.donnees).not.toEqual(second.donnees);
    for (const sealed of [first, second]) {
      expect(await openSealedBackup(parseBackupFile(fileText(sealed)), PHRASE)).toEqual(payload);
    }
  });

  it('takes the passphrase exactly as typed: surrounding blanks matter', async () => {
    const sealed = await sealPayload(
      { application: 'a', exporte_le: 'b', structure: {} },
      ` ${PHRASE} `,
      FAST,
    );
    await expect(openSealedBackup(sealed, PHRASE)).rejects.toThrow();
    await expect(openSealedBackup(sealed, ` ${PHRASE} `)).resolves.toMatchObject({ application: 'a' });
  });

  it.each([
    ['a wrong passphrase', (sealed: SealedBackup) => sealed, 'phrase fausse'],
    [
      'one byte of donnees changed',
      (sealed: SealedBackup) => {
        const donnees = new Uint8Array(sealed.donnees);
        donnees[5] = donnees[5]! ^ 0x01;
        return { ...sealed, donnees };
      },
      PHRASE,
    ],
    [
      'the tag cut off',
      (sealed: SealedBackup) => ({ ...sealed, donnees: sealed.donnees.subarray(0, -16) }),
      PHRASE,
    ],
  ])('fails with %s', async (_label, alter, phrase) => {
    const sealed = await sealPayload({ application: 'a', exporte_le: 'b', structure: {} }, PHRASE, FAST);
    await expect(openSealedBackup(alter(sealed), phrase)).rejects.toThrow();
  });

  it('refuses a plaintext that is JSON but not an object', async () => {
    const notObject = await sealPayload([] as unknown as BackupPayload, PHRASE, FAST);
    await expect(openSealedBackup(notObject, PHRASE)).rejects.toBeInstanceOf(InvalidBackupFileError);
  });
});

describe('restore', () => {
  it('brings back real, sample and training records with their flags on another device', async () => {
    const source = await busyStore();
    const text = await backupText(source);
    const target = await openFreshStore({ clock: manualClock(T0 + 86_400_000, 1) });
    await saveRecord(target, 'dossiers_transit', { id: 'local', numero_dossier: 'À remplacer' }, 'moussa');

    const result = await restoreText(target, text);

    for (const table of TABLES)
      expect(await readTable(target, table)).toEqual(await readTable(source, table));
    const restored = await readTable(target, 'factures_transit');
    expect(restored.find((record) => record.id === 'form-1')).toMatchObject({ est_formation: true });
    expect(restored.filter((record) => record.est_exemple === true)).toHaveLength(3);
    const total = (await Promise.all(TABLES.map((t) => readTable(source, t)))).flat().length;
    expect(result).toEqual({ modules: 5, fiches: total, structure: IDENTITY });
    expect(await readParametre(target, 'structure')).toEqual(IDENTITY);
    const journal = await readJournal(target);
    expect(journal.at(-1)).toMatchObject({
      utilisateur: 'awa',
      action: 'RESTAURATION_SAUVEGARDE',
      cible: 'base_locale',
      details: `tables=5;lignes=${total}`,
    });
    expect(journal).toHaveLength(2);
    expect((await verifyChain(target)).intact).toBe(true);
  });

  it('keeps the module whose member is missing or not a list, and counts one module fewer', async () => {
    const store = await busyStore();
    const before = await everything(store);
    const payload = await buildPayload(store, IDENTITY);
    const emptied = { ...payload, baremes_transit: undefined, caisse_transit: 'rien', dossiers_transit: [] };
    delete emptied.baremes_transit;

    const result = await restorePayload(store, emptied, 'awa');

    expect(result.modules).toBe(3);
    expect(await readTable(store, 'dossiers_transit')).toEqual([]);
    const after = await everything(store);
    expect(after.baremes_transit).toEqual(before.baremes_transit);
    expect(after.caisse_transit).toEqual(before.caisse_transit);
  });

  it('leaves accounts, training progress, tombstones and other markers as they were', async () => {
    const store = await busyStore();
    await writeMeta(store, 'invitations_equipe', [{ code: 'X1' }]);
    const before = await everything(store);
    const tombstones = await readTombstones(store);
    expect(tombstones.map((t) => t.id)).toEqual(['parti']);
    const payload = await buildPayload(store, IDENTITY);
    const dossiers = [
      ...(payload.dossiers_transit as object[]),
      { ...(before.dossiers_transit![0] as object), id: 'parti' },
    ];

    await restorePayload(store, { ...payload, dossiers_transit: dossiers }, 'awa');

    const after = await everything(store);
    for (const name of [STORES.comptes, STORES.formation, STORES.meta])
      expect(after[name]).toEqual(before[name]);
    expect(await readTombstones(store)).toEqual(tombstones);
    expect((await readTable(store, 'dossiers_transit')).map((r) => r.id)).toContain('parti');
  });

  it('keeps the stored identity when the payload has none, and replaces it whole otherwise', async () => {
    const store = await busyStore();
    const payload = await buildPayload(store, IDENTITY);
    const withoutIdentity = await restorePayload(
      store,
      { ...payload, structure: ['pas', 'un objet'] },
      'awa',
    );
    expect(withoutIdentity.structure).toBeUndefined();
    expect(await readParametre(store, 'structure')).toEqual({ nomOrganisme: 'Ancien nom' });
    await restorePayload(store, { ...payload, structure: { devise: 'XAF' } }, 'awa');
    expect(await readParametre(store, 'structure')).toEqual({ devise: 'XAF' });
  });

  it.each([
    [
      'a record without identifier in the fourth table',
      (payload: BackupPayload) => ({ ...payload, repertoire_transit: [{ nom: 'sans id' }] }),
      (): void => undefined,
    ],
    [
      'a list element that is not an object',
      (payload: BackupPayload) => ({ ...payload, caisse_transit: ['texte'] }),
      (): void => undefined,
    ],
    [
      'storage full on the 10th write',
      (payload: BackupPayload) => payload,
      (): void => {
        const put = IDBObjectStore.prototype.put;
        let writes = 0;
        vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (
          this: IDBObjectStore,
          ...args
        ) {
          writes += 1;
          if (writes === 10) throw new DOMException('Quota atteint', 'QuotaExceededError');
          return put.apply(this, args);
        });
      },
    ],
  ])('leaves every table as it was after %s', async (_label, alter, inject) => {
    const store = await busyStore();
    const other = await busyStore(T0 + 5_000);
    await saveRecord(other, 'repertoire_transit', { id: 'nouveau', nom: 'Armateur' }, 'awa');
    const payload = alter(await buildPayload(other, IDENTITY));
    const before = await everything(store);
    inject();

    await expect(restorePayload(store, payload, 'awa')).rejects.toThrow();

    vi.restoreAllMocks();
    expect(await everything(store)).toEqual(before);
  });
});
