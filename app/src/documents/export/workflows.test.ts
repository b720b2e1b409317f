import { describe, expect, it } from 'vitest';
import { findModule } from '../../catalogue';
import { defaultModuleLayout } from '../tableLayout';
import { sampleRecord, testContext } from '../testing';
import type { ExportSteps } from './exportPdf';
import { exportBlankSheetMessage, exportDocument } from './workflows';

const module4 = findModule('module4');
const context = testContext(module4);
const request = {
  titre: 'Contact',
  typeDocument: 'fiche',
  orientation: 'landscape',
  enregistrements: [sampleRecord(module4, 0)],
  disposition: defaultModuleLayout(),
} as const;

const saving = (names: string[]): ExportSteps => ({
  render: async () => 'JVBERi0=',
  handOff: async (fichier) => {
    names.push(fichier.nomFichier);
    return { ok: true, chemin: fichier.nomFichier, message: `Fichier « ${fichier.nomFichier} » téléchargé.` };
  },
});

describe('document operations as messages', () => {
  it('an export is named after the module, the orientation and the moment', async () => {
    const names: string[] = [];
    const message = await exportDocument(context, request, {
      ouvrirApres: false,
      nowMs: 42,
      steps: saving(names),
    });
    expect(names).toEqual(['module4-landscape-42.pdf']);
    expect(message).toBe('Fichier « module4-landscape-42.pdf » téléchargé. (Paysage (A4 horizontal))');
  });

  it('a failure on the way becomes the error message, never an exception', async () => {
    const steps: ExportSteps = {
      ...saving([]),
      render: async () => Promise.reject(new Error('mémoire pleine')),
    };
    expect(await exportDocument(context, request, { ouvrirApres: true, nowMs: 1, steps })).toBe(
      'Erreur export PDF : mémoire pleine',
    );
    expect(await exportBlankSheetMessage(context, 'portrait', steps)).toBe('Échec fiche vierge.');
  });

  it('the blank entry sheet reports its orientation', async () => {
    const names: string[] = [];
    const steps = { ...saving(names), handOff: async () => ({ ok: true, chemin: 'x', message: '' }) };
    expect(await exportBlankSheetMessage(context, 'portrait', steps)).toBe(
      'Fiche vierge PDF générée (Portrait (A4 vertical)).',
    );
  });
});
