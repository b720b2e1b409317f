import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FichierEnOctets, ResultatFichier } from '../../platform/fileHandOff';
import {
  STORES,
  backupFileBytes,
  buildPayload,
  loadSamples,
  readTable,
  saveRecord,
  sealPayload,
} from '../../store';
import type { LocalStore } from '../../store';
import { manualClock, openFreshStore } from '../../store/testing';
import {
  EXPORT_DONE_PREFIX,
  EXPORT_FAILED,
  IMPORT_FAILED,
  PHRASE_TOO_SHORT,
  submitExport,
  submitImport,
} from './backupSubmit';

const T0 = Date.UTC(2026, 10, 29, 8, 0, 0, 0);
const PHRASE = 'sésame';
const SLOW_MS = 60_000;
const IDENTITY = { nomOrganisme: 'Transit Étoile' };

async function filledStore(): Promise<LocalStore> {
  const store = await openFreshStore({ clock: manualClock(T0, 1) });
  await loadSamples(store, 'awa');
  await saveRecord(store, 'dossiers_transit', { id: 'reel-1', numero_dossier: 'KTX-1' }, 'awa');
  return store;
}

async function everything(store: LocalStore): Promise<unknown[][]> {
  const names = [...store.db.objectStoreNames];
  return Promise.all(names.map((name) => store.db.getAll(name)));
}

/** A backup of the store's current content, sealed with few iterations (the file records the count). */
async function quickBackupText(store: LocalStore): Promise<string> {
  const sealed = await sealPayload(await buildPayload(store, IDENTITY), PHRASE, { iterations: 1000 });
  return new TextDecoder().decode(backupFileBytes(sealed));
}

function recordingHandOff(result: Partial<ResultatFichier> = {}) {
  const files: FichierEnOctets[] = [];
  const handOff = async (fichier: FichierEnOctets): Promise<ResultatFichier> => {
    files.push(fichier);
    return { ok: true, chemin: '/docs/x', message: 'Fichier enregistré dans : /docs/x', ...result };
  };
  return { files, handOff };
}

function cryptoCalls() {
  const subtle = globalThis.crypto.subtle;
  return [vi.spyOn(subtle, 'deriveBits'), vi.spyOn(subtle, 'encrypt'), vi.spyOn(subtle, 'decrypt')];
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('passphrase rule', () => {
  it('refuses 5 characters in both modes before any derivation or cipher, and writes nothing', async () => {
    const store = await filledStore();
    const text = await quickBackupText(store);
    const before = await everything(store);
    const calls = cryptoCalls();
    const { files, handOff } = recordingHandOff();

    const outcomes = [
      await submitExport({ store, handOff }, 'cinq5', IDENTITY),
      await submitImport({ store }, 'cinq5', text, 'awa'),
      // Five characters even though "é" and the emoji take more UTF-16 units.
      await submitImport({ store }, 'é😀abc', text, 'awa'),
    ];

    for (const outcome of outcomes) expect(outcome).toEqual({ type: 'erreur', erreur: PHRASE_TOO_SHORT });
    for (const call of calls) expect(call).not.toHaveBeenCalled();
    expect(files).toEqual([]);
    expect(await everything(store)).toEqual(before);
  });
});

describe('export', () => {
  it(
    'hands off a named JSON file that a 6-character passphrase restores elsewhere',
    async () => {
      const store = await filledStore();
      const { files, handOff } = recordingHandOff();

      const outcome = await submitExport({ store, handOff }, PHRASE, IDENTITY);

      expect(outcome).toEqual({
        type: 'terminee',
        message: `${EXPORT_DONE_PREFIX}Fichier enregistré dans : /docs/x`,
      });
      expect(files).toHaveLength(1);
      const file = files[0]!;
      expect(file).toMatchObject({ typeMedia: 'application/json', ouvrirApres: false });
      // The store's clock starts at T0 and steps 1 ms per reading: the export read it after a few writes.
      const [, exportMs] = /^qvx-sauvegarde-(\d+)\.korvel\.json$/.exec(file.nomFichier) ?? [];
      expect(Number(exportMs)).toBeGreaterThan(T0);
      expect(Number(exportMs)).toBeLessThan(T0 + 100);
      const text = new TextDecoder().decode(file.octets);

      const elsewhere = await openFreshStore();
      const restored = await submitImport({ store: elsewhere }, PHRASE, text, undefined);
      expect(restored).toMatchObject({
        type: 'terminee',
        message: 'Sauvegarde restaurée : 5 module(s), 16 fiche(s).',
        restauration: { modules: 5, fiches: 16, structure: IDENTITY },
      });
      expect(await readTable(elsewhere, 'dossiers_transit')).toEqual(
        await readTable(store, 'dossiers_transit'),
      );
      const [entry] = await elsewhere.db.getAll(STORES.journal);
      expect(entry).toMatchObject({ utilisateur: 'proprietaire', details: 'tables=5;lignes=16' });
    },
    SLOW_MS,
  );

  it('shows only the hand-off message when the hand-off fails', async () => {
    const store = await filledStore();
    const { handOff } = recordingHandOff({
      ok: false,
      message: "Échec d'enregistrement Windows : disque plein",
    });
    vi.spyOn(globalThis.crypto.subtle, 'deriveBits').mockResolvedValue(new ArrayBuffer(32));
    expect(await submitExport({ store, handOff }, PHRASE, IDENTITY)).toEqual({
      type: 'terminee',
      message: "Échec d'enregistrement Windows : disque plein",
    });
  });

  it.each([
    ['its own message', new Error('Chiffrement indisponible.'), 'Chiffrement indisponible.'],
    ['none', new Error(''), EXPORT_FAILED],
  ])('stays open on a failure with %s', async (_label, failure, erreur) => {
    const store = await filledStore();
    const { files, handOff } = recordingHandOff();
    vi.spyOn(globalThis.crypto.subtle, 'deriveBits').mockRejectedValue(failure);
    expect(await submitExport({ store, handOff }, PHRASE, IDENTITY)).toEqual({ type: 'erreur', erreur });
    expect(files).toEqual([]);
  });

  it(
    'writes nothing when the dialog is closed while the key is derived',
    async () => {
      const store = await filledStore();
      const { files, handOff } = recordingHandOff();
      const closing = new AbortController();
      const outcome = await submitExport(
        {
          store,
          handOff,
          signal: closing.signal,
          onStep: (step) => {
            if (step === 'derivation') closing.abort();
          },
        },
        PHRASE,
        IDENTITY,
      );
      expect(outcome).toEqual({ type: 'abandonnee' });
      expect(files).toEqual([]);
    },
    SLOW_MS,
  );
});

describe('import', () => {
  it.each([
    ['a wrong passphrase', (text: string) => text, 'autre phrase'],
    [
      'one byte of donnees changed',
      (text: string) => {
        const file = JSON.parse(text) as { donnees: number[] };
        file.donnees[3] = (file.donnees[3]! + 1) % 256;
        return JSON.stringify(file, null, 2);
      },
      PHRASE,
    ],
    ['a text that is not JSON', (text: string) => text.slice(0, -2), PHRASE],
  ])('refuses %s with the one message and changes nothing', async (_label, alter, phrase) => {
    const source = await filledStore();
    const text = alter(await quickBackupText(source));
    const store = await openFreshStore({ clock: manualClock(T0 + 60_000, 1) });
    await saveRecord(store, 'caisse_transit', { id: 'garde', libelle: 'Reste' }, 'awa');
    const before = await everything(store);

    expect(await submitImport({ store }, phrase, text, 'awa')).toEqual({
      type: 'erreur',
      erreur: IMPORT_FAILED,
    });
    expect(await everything(store)).toEqual(before);
  });

  it('restores nothing when the dialog is closed while the key is derived', async () => {
    const source = await filledStore();
    const text = await quickBackupText(source);
    const store = await openFreshStore();
    const closing = new AbortController();
    const steps: string[] = [];
    const outcome = await submitImport(
      {
        store,
        signal: closing.signal,
        onStep: (step) => {
          steps.push(step);
          closing.abort();
        },
      },
      PHRASE,
      text,
      'awa',
    );
    expect(outcome).toEqual({ type: 'abandonnee' });
    expect(steps).toEqual(['derivation', 'dechiffrement']);
    expect(await store.db.count('dossiers_transit')).toBe(0);
  });
});
