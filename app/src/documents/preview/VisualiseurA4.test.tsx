// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { findModule } from '../../catalogue';
import { buildListStatement } from '../model/listStatement';
import { buildRecordSheet } from '../model/recordSheet';
import type { DocumentModel } from '../model/types';
import { defaultModuleLayout } from '../tableLayout';
import { sampleRecord, testContext } from '../testing';
import { VisualiseurA4 } from './VisualiseurA4';
import type { VisualiseurA4Props } from './VisualiseurA4';

afterEach(cleanup);

const module3 = findModule('module3');
const statement = (orientation: 'portrait' | 'landscape', count = 35, titre = 'État — Factures') =>
  buildListStatement(
    testContext(module3),
    Array.from({ length: count }, (_, index) => sampleRecord(module3, index)),
    titre,
    orientation,
    defaultModuleLayout(),
  );

function props(modele: DocumentModel, overrides: Partial<VisualiseurA4Props> = {}): VisualiseurA4Props {
  return {
    modele,
    typeDocument: 'liste',
    genererPdfBase64: vi.fn(async () => 'JVBERi0='),
    nomFichierPdf: 'module3-portrait.pdf',
    onChangerOrientation: vi.fn(),
    onImprimer: vi.fn(),
    onTelechargerPdf: vi.fn(),
    onOuvrirExterne: vi.fn(),
    onFermer: vi.fn(),
    ...overrides,
  };
}

const byTestId = (id: string) => screen.getByTestId(id);
const text = (id: string) => byTestId(id).textContent;
const bodyRows = () => byTestId('apercu-feuille-a4').querySelectorAll('tbody tr').length;

describe('A4 viewer', () => {
  it('splits 35 rows into 16, 16 and 3, with the total and the signature on the last page only', () => {
    render(<VisualiseurA4 {...props(statement('portrait'))} />);
    const viewer = byTestId('visualiseur-a4-interne');
    expect(viewer.getAttribute('aria-label')).toBe('Visualiseur PDF A4 : État — Factures');
    expect(viewer.getAttribute('data-pdf-source')).toBe('a4-proportionnel');
    expect(byTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('portrait');
    expect(text('doc-page-ind')).toBe('Page 1 / 3');
    expect(text('apercu-pied-page')).toBe('A4 Portrait · Page 1 / 3');
    expect(byTestId('doc-page-prec')).toHaveProperty('disabled', true);
    expect(bodyRows()).toBe(16);
    expect(screen.queryByText('TOTAL (35)')).toBeNull();
    expect(screen.queryByText('Le Directeur')).toBeNull();
    fireEvent.click(byTestId('doc-page-suiv'));
    expect(bodyRows()).toBe(16);
    fireEvent.click(byTestId('doc-page-suiv'));
    expect(text('doc-page-ind')).toBe('Page 3 / 3');
    expect(bodyRows()).toBe(3);
    expect(byTestId('doc-page-suiv')).toHaveProperty('disabled', true);
    expect(screen.getByText('TOTAL (35)')).toBeTruthy();
    expect(screen.getByText('Le Directeur')).toBeTruthy();
    expect(screen.getByText('Format : A4 Portrait', { exact: false })).toBeTruthy();
  });

  it('choosing the other orientation asks for it; the new document starts again on page 1', () => {
    const onChangerOrientation = vi.fn();
    const { rerender } = render(
      <VisualiseurA4 {...props(statement('portrait'), { onChangerOrientation })} />,
    );
    fireEvent.click(byTestId('doc-page-suiv'));
    fireEvent.click(byTestId('doc-zoom-plus'));
    expect(byTestId('doc-zoom-fit').getAttribute('aria-pressed')).toBe('false');
    fireEvent.click(byTestId('orientation-apercu-landscape'));
    expect(onChangerOrientation).toHaveBeenCalledWith('landscape');
    rerender(<VisualiseurA4 {...props(statement('landscape'), { onChangerOrientation })} />);
    expect(text('doc-page-ind')).toBe('Page 1 / 4');
    expect(byTestId('doc-zoom-fit').getAttribute('aria-pressed')).toBe('true');
    expect(byTestId('orientation-apercu-landscape').getAttribute('aria-pressed')).toBe('true');
  });

  it('a record sheet draws its label columns bold on a light background', () => {
    const sheet = buildRecordSheet(testContext(module3), sampleRecord(module3, 0), 'Facture', 'landscape');
    render(<VisualiseurA4 {...props(sheet, { typeDocument: 'fiche' })} />);
    const firstRow = byTestId('apercu-feuille-a4').querySelector('tbody tr') as HTMLElement;
    const labelled = [...firstRow.querySelectorAll('td')].map(
      (cell) => cell.className === 'korvel-a4-rubrique',
    );
    expect(labelled).toEqual([true, false, true, false]);
  });

  it('Escape, Retour and Fermer close the viewer', () => {
    const onFermer = vi.fn();
    render(<VisualiseurA4 {...props(statement('portrait'), { onFermer })} />);
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.click(byTestId('doc-btn-retour'));
    fireEvent.click(byTestId('fermer-apercu'));
    expect(onFermer).toHaveBeenCalledTimes(3);
  });

  it('full screen toggles its button text', () => {
    render(<VisualiseurA4 {...props(statement('portrait'))} />);
    fireEvent.click(byTestId('doc-plein-ecran'));
    expect(text('doc-plein-ecran')).toBe('Réduire');
    expect(byTestId('visualiseur-a4-interne').className).toContain('korvel-a4-plein-ecran');
  });
});

describe('A4 viewer actions', () => {
  it("print and save show their own status while they run, then the workspace's message", async () => {
    let finish = () => {};
    const onImprimer = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const view = render(
      <VisualiseurA4
        {...props(statement('landscape'), { onImprimer, statutOperation: 'Message du module' })}
      />,
    );
    expect(screen.getByRole('status').textContent).toBe('Message du module');
    fireEvent.click(byTestId('apercu-imprimer'));
    expect(screen.getByRole('status').textContent).toBe("Ouverture de la boîte d'impression A4 Paysage…");
    await act(async () => finish());
    expect(screen.getByRole('status').textContent).toBe('Message du module');
    view.rerender(
      <VisualiseurA4 {...props(statement('portrait'), { onTelechargerPdf: () => new Promise(() => {}) })} />,
    );
    fireEvent.click(byTestId('apercu-telecharger-pdf'));
    expect(screen.getByRole('status').textContent).toBe('Enregistrement du PDF A4 Portrait…');
  });

  it.each([
    [
      'saved',
      { ok: true, chemin: '/docs/KORVEL/module3-portrait.pdf', message: 'x' },
      'Fichier prêt à partager : /docs/KORVEL/module3-portrait.pdf',
    ],
    [
      'downloaded without a path',
      { ok: true, chemin: '', message: 'x' },
      'Fichier prêt à partager : module3-portrait.pdf',
    ],
    [
      'refused',
      { ok: false, chemin: '', message: "Échec d'enregistrement Windows : disque plein" },
      "Échec d'enregistrement Windows : disque plein",
    ],
  ])('sharing a statement hands off the PDF: %s', async (_case, resultat, expected) => {
    const remettreFichier = vi.fn(async () => resultat);
    render(<VisualiseurA4 {...props(statement('portrait'), { remettreFichier })} />);
    await act(async () => fireEvent.click(byTestId('apercu-partager')));
    expect(remettreFichier).toHaveBeenCalledWith({
      nomFichier: 'module3-portrait.pdf',
      typeMedia: 'application/pdf',
      contenuBase64: 'JVBERi0=',
      ouvrirApres: false,
    });
    expect(screen.getByRole('status').textContent).toBe(expected);
  });

  it('a failed render cannot be shared; a single record shares its own summary instead', async () => {
    const genererPdfBase64 = vi.fn(async () => Promise.reject(new Error('x')));
    const view = render(<VisualiseurA4 {...props(statement('portrait'), { genererPdfBase64 })} />);
    await act(async () => fireEvent.click(byTestId('apercu-partager')));
    expect(screen.getByRole('status').textContent).toBe('Partage PDF impossible.');
    const onPartager = vi.fn();
    view.rerender(<VisualiseurA4 {...props(statement('portrait'), { genererPdfBase64, onPartager })} />);
    await act(async () => fireEvent.click(byTestId('apercu-partager')));
    expect(onPartager).toHaveBeenCalledTimes(1);
    expect(genererPdfBase64).toHaveBeenCalledTimes(1);
  });
});
