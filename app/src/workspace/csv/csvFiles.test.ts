import { beforeEach, describe, expect, it, vi } from 'vitest';
import { findModule } from '../../catalogue';
import type { FichierARemettre, ResultatFichier } from '../../platform/fileHandOff';
import { sampleRecords } from '../testing';
import type { EcritureEnregistrement } from '../types';
import { exportCsv } from './exportCsv';
import { importCsvFile } from './importCsvFile';
import { MESSAGE_IMPORT_ILLISIBLE, MESSAGE_IMPORT_REFUSE } from './messages';

const module1 = findModule('module1');
const clock = { now: () => new Date(2026, 10, 27, 9, 0) };

describe('CSV export through the file hand-off', () => {
  function handOff(result: ResultatFichier) {
    return vi.fn<(fichier: FichierARemettre) => Promise<ResultatFichier>>().mockResolvedValue(result);
  }

  it('hands off the UTF-8 file and reports the line count with the hand-off message', async () => {
    const remettre = handOff({
      ok: true,
      chemin: 'module1-27-11-2026.csv',
      message: 'Fichier « x » téléchargé.',
    });
    const message = await exportCsv(module1, sampleRecords('module1'), remettre, clock);
    expect(message).toBe('3 ligne(s) CSV exportée(s). Fichier « x » téléchargé.');
    const [fichier] = remettre.mock.calls[0]!;
    expect(fichier).toMatchObject({
      nomFichier: 'module1-27-11-2026.csv',
      typeMedia: 'text/csv;charset=utf-8',
      ouvrirApres: false,
    });
    const bytes = Uint8Array.from(atob(fichier.contenuBase64), (c) => c.charCodeAt(0));
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(bytes)).toContain('Date arrivée port/vol');
  });

  it('shows only the hand-off message when it fails', async () => {
    const remettre = handOff({
      ok: false,
      chemin: '',
      message: "Échec d'enregistrement Windows : disque plein",
    });
    expect(await exportCsv(module1, sampleRecords('module1'), remettre, clock)).toBe(
      "Échec d'enregistrement Windows : disque plein",
    );
  });

  it('does nothing for an empty visible list', async () => {
    const remettre = handOff({ ok: true, chemin: '', message: '' });
    expect(await exportCsv(module1, [], remettre, clock)).toBeNull();
    expect(remettre).not.toHaveBeenCalled();
  });
});

describe('CSV import of a chosen file', () => {
  const ecrire = vi.fn<EcritureEnregistrement>().mockResolvedValue({ ok: true });
  beforeEach(() => ecrire.mockClear());
  const file = (bytes: Uint8Array<ArrayBuffer> | string) => new Blob([bytes]);

  it('refuses an account that may not write, without reading or writing', async () => {
    const fichier = file('importateur\nA');
    const read = vi.spyOn(fichier, 'arrayBuffer');
    const result = await importCsvFile({ module: module1, fichier, peutEcrire: false, ecrire, clock });
    expect(result).toEqual({ ok: false, importees: 0, message: MESSAGE_IMPORT_REFUSE });
    expect(read).not.toHaveBeenCalled();
    expect(ecrire).not.toHaveBeenCalled();
  });

  it('refuses a file that is not UTF-8', async () => {
    const fichier = file(new Uint8Array([0x69, 0x6d, 0x70, 0x0a, 0x53, 0xe9, 0x62]));
    const result = await importCsvFile({ module: module1, fichier, peutEcrire: true, ecrire, clock });
    expect(result.message).toBe(MESSAGE_IMPORT_ILLISIBLE);
    expect(ecrire).not.toHaveBeenCalled();
  });

  it('imports a UTF-8 file with its byte order mark', async () => {
    const fichier = file('\uFEFFClient importateur;Valeur CAF\r\nSociété Étoile;1 000');
    const result = await importCsvFile({ module: module1, fichier, peutEcrire: true, ecrire, clock });
    expect(result.importees).toBe(1);
    expect(ecrire.mock.calls[0]![1]).toMatchObject({ importateur: 'Société Étoile', valeur_caf: 1000 });
  });
});
