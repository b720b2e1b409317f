// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DOWNLOAD_URL_LIFETIME_MS, applicationFolderName, handOffFile } from './fileHandOff';
import type { FichierARemettre } from './fileHandOff';
import type { HostBridge } from './host';

const HELLO_BASE64 = 'SGVsbG8=';
const QUAIVEX = { nom: 'Quaivex' };

function file(nomFichier: string, contenuBase64 = HELLO_BASE64): FichierARemettre {
  return { nomFichier, typeMedia: 'text/csv', contenuBase64, ouvrirApres: true };
}

function installHost(invoke: HostBridge['invoke']) {
  const spy = vi.fn(invoke);
  window.quaivexHote = { invoke: spy };
  return spy;
}

afterEach(() => {
  delete window.quaivexHote;
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('application folder name', () => {
  it.each([
    ['Quaivex', 'Quaivex'],
    ['Société Générale', 'Societe Generale'],
    ['  Transit_Sud-Ouest  ', 'Transit_Sud-Ouest'],
    ['Ça/là: v1.2', 'Cala v12'],
    ['', 'KORVEL'],
    ['***', 'KORVEL'],
    ['日本', 'KORVEL'],
  ])('%j gives %j', (nom, attendu) => {
    expect(applicationFolderName(nom)).toBe(attendu);
  });
});

describe('file hand-off through the desktop host', () => {
  it('sends the cleaned folder and the file untouched, and answers with the written path', async () => {
    const invoke = installHost(async () => 'C:\\Users\\awa\\Documents\\Societe\\État été.csv');
    const resultat = await handOffFile(file('État été.csv'), { nom: 'Société' });
    expect(invoke).toHaveBeenCalledWith('enregistrer_fichier_local', {
      dossierApp: 'Societe',
      nomFichier: 'État été.csv',
      contenuBase64: HELLO_BASE64,
      ouvrirApres: true,
    });
    expect(resultat).toEqual({
      ok: true,
      chemin: 'C:\\Users\\awa\\Documents\\Societe\\État été.csv',
      message: 'Fichier enregistré dans : C:\\Users\\awa\\Documents\\Societe\\État été.csv',
    });
  });

  it.each([
    ['an error', new Error('Écriture fichier impossible : disque plein')],
    ['a bare text', 'Écriture fichier impossible : disque plein'],
  ])('turns a refusal given as %s into a failed result with the host text', async (_cas, refus) => {
    installHost(() => Promise.reject(refus));
    const resultat = await handOffFile(file('a.csv'), QUAIVEX);
    expect(resultat.ok).toBe(false);
    expect(resultat.message).toBe(
      "Échec d'enregistrement Windows : Écriture fichier impossible : disque plein",
    );
  });
});

describe('bytes handed to the host', () => {
  it.each([0, 1, 2, 3, 49_151, 49_152, 49_153, 100_000])(
    'sends %i bytes as the same base64 as Node',
    async (length) => {
      const invoke = installHost(async () => '/tmp/a.json');
      const octets = Uint8Array.from({ length }, (_, i) => (i * 31 + 7) % 256);
      await handOffFile(
        { nomFichier: 'a.json', typeMedia: 'application/json', octets, ouvrirApres: false },
        QUAIVEX,
      );
      expect(invoke.mock.calls[0]?.[1]).toMatchObject({
        contenuBase64: Buffer.from(octets).toString('base64'),
      });
    },
  );
});

describe('file hand-off as a browser download', () => {
  let created: Blob[];
  let revoked: string[];
  let clicked: { href: string; download: string; attached: boolean }[];

  beforeEach(() => {
    created = [];
    revoked = [];
    clicked = [];
    URL.createObjectURL = (blob: Blob) => {
      created.push(blob);
      return `blob:quaivex/${created.length}`;
    };
    URL.revokeObjectURL = (url: string) => {
      revoked.push(url);
    };
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ href: this.href, download: this.download, attached: this.isConnected });
    });
  });

  it('downloads the decoded bytes under the accented name and releases the URL 1500 ms later', async () => {
    vi.useFakeTimers();
    const nom = 'Relevé caisse — août.csv';
    const resultat = await handOffFile(file(nom), QUAIVEX);

    expect(resultat).toEqual({ ok: true, chemin: nom, message: `Fichier « ${nom} » téléchargé.` });
    expect(clicked).toEqual([{ href: 'blob:quaivex/1', download: nom, attached: true }]);
    expect(document.querySelector('a')).toBeNull();
    expect(created[0]?.type).toBe('text/csv');
    expect(new TextDecoder().decode(await created[0]!.arrayBuffer())).toBe('Hello');

    vi.advanceTimersByTime(DOWNLOAD_URL_LIFETIME_MS - 1);
    expect(revoked).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(revoked).toEqual(['blob:quaivex/1']);
  });

  it('keeps every byte of binary content', async () => {
    await handOffFile(file('x.pdf', '/wD+\nAQ=='), QUAIVEX);
    expect([...new Uint8Array(await created[0]!.arrayBuffer())]).toEqual([0xff, 0x00, 0xfe, 0x01]);
  });

  it('downloads bytes given as they are', async () => {
    const octets = Uint8Array.from([0xff, 0x00, 0x7b, 0x0a]);
    await handOffFile(
      { nomFichier: 'a.json', typeMedia: 'application/json', octets, ouvrirApres: false },
      QUAIVEX,
    );
    expect([...new Uint8Array(await created[0]!.arrayBuffer())]).toEqual([...octets]);
  });

  it('reports content that cannot be decoded, and offers nothing', async () => {
    const resultat = await handOffFile(file('a.csv', 'SGV$'), QUAIVEX);
    expect(resultat.ok).toBe(false);
    expect(resultat.message).toMatch(/^Échec du téléchargement : ./);
    expect(clicked).toEqual([]);
  });
});
