import { describe, expect, it, vi } from 'vitest';
import { findModule } from '../../catalogue';
import type { FichierARemettre } from '../../platform/fileHandOff';
import { buildRecordSheet } from '../model/recordSheet';
import { sampleRecord, testContext } from '../testing';
import { exportBlankSheet, exportPdf } from './exportPdf';
import type { ExportSteps } from './exportPdf';
import { exportFileName, shareFileName, withPdfExtension } from './fileNames';
import {
  blankSheetMessage,
  exportErrorMessage,
  exportMessage,
  messageOf,
  printErrorMessage,
  printMessage,
} from './messages';

const module1 = findModule('module1');
const model = buildRecordSheet(testContext(module1), sampleRecord(module1, 0), 'Dossier transit', 'portrait');

function steps(ok = true): ExportSteps & { handed: FichierARemettre[] } {
  const handed: FichierARemettre[] = [];
  return {
    handed,
    render: async () => 'JVBERi0xLjc=',
    handOff: async (fichier) => {
      handed.push(fichier);
      return ok
        ? {
            ok,
            chemin: `/home/u/Documents/KORVEL/${fichier.nomFichier}`,
            message: 'Fichier enregistré dans : …',
          }
        : { ok, chemin: '', message: "Échec d'enregistrement Windows : refus" };
    },
  };
}

describe('file names', () => {
  it.each([
    ['rapport', 'rapport.pdf'],
    ['rapport.pdf', 'rapport.pdf'],
    ['rapport.PDF', 'rapport.PDF'],
    ['rapport.pdf.txt', 'rapport.pdf.txt.pdf'],
  ])('%s is saved as %s', (name, expected) => {
    expect(withPdfExtension(name)).toBe(expected);
  });

  it('exports carry the module, the orientation and the moment; shares do not', () => {
    expect(exportFileName(module1, 'landscape', 1795000000000)).toBe('module1-landscape-1795000000000.pdf');
    expect(shareFileName(module1, 'portrait')).toBe('module1-portrait.pdf');
  });
});

describe('export PDF', () => {
  it('renders, names and hands off the file with the open-after flag', async () => {
    const recorded = steps();
    const result = await exportPdf(model, 'rapport', true, recorded);
    expect(recorded.handed).toEqual([
      {
        nomFichier: 'rapport.pdf',
        typeMedia: 'application/pdf',
        contenuBase64: 'JVBERi0xLjc=',
        ouvrirApres: true,
      },
    ]);
    expect(result.chemin).toBe('/home/u/Documents/KORVEL/rapport.pdf');
  });

  it('the blank entry sheet goes out under its own name, never opened', async () => {
    const recorded = steps();
    await exportBlankSheet(testContext(module1), 'landscape', recorded);
    expect(recorded.handed[0]).toMatchObject({
      nomFichier: 'fiche-vierge-module1-landscape.pdf',
      ouvrirApres: false,
    });
  });

  it('a rendering error reaches the caller and nothing is handed off', async () => {
    const recorded = { ...steps(), render: vi.fn(async () => Promise.reject(new Error('police illisible'))) };
    const handOff = vi.spyOn(recorded, 'handOff');
    await expect(exportPdf(model, 'x', false, recorded)).rejects.toThrow('police illisible');
    expect(handOff).not.toHaveBeenCalled();
  });
});

describe('messages', () => {
  const saved = { ok: true, chemin: '/d/x.pdf', message: 'Fichier enregistré dans : /d/x.pdf' };
  const silentOk = { ok: true, chemin: '/d/x.pdf', message: '' };
  const silentFailure = { ok: false, chemin: '', message: '' };

  it.each([
    [exportMessage, saved, 'landscape', 'Fichier enregistré dans : /d/x.pdf (Paysage (A4 horizontal))'],
    [exportMessage, silentOk, 'portrait', 'Export PDF terminé (Portrait (A4 vertical)).'],
    [exportMessage, silentFailure, 'portrait', "Échec de l'export PDF."],
    [blankSheetMessage, saved, 'portrait', 'Fichier enregistré dans : /d/x.pdf (Portrait (A4 vertical))'],
    [blankSheetMessage, silentOk, 'landscape', 'Fiche vierge PDF générée (Paysage (A4 horizontal)).'],
    [blankSheetMessage, silentFailure, 'landscape', 'Échec fiche vierge.'],
    [printMessage, silentOk, 'portrait', 'Impression prête (Portrait (A4 vertical)).'],
    [printMessage, silentFailure, 'portrait', 'Impression impossible.'],
  ] as const)('%o', (format, result, orientation, expected) => {
    expect(format(result, orientation)).toBe(expected);
  });

  it('errors on the way name their cause', async () => {
    expect(exportErrorMessage(new Error('disque plein'))).toBe('Erreur export PDF : disque plein');
    expect(printErrorMessage('cadre')).toBe('Erreur impression : cadre');
    const failing = () => Promise.reject(new Error('boum'));
    expect(await messageOf(failing, () => 'ok', exportErrorMessage)).toBe('Erreur export PDF : boum');
  });
});
