// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { cleanup, configure, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FichierARemettre } from '../../platform/fileHandOff';
import { localStore, readTable } from '../../store';
import { mountModuleOne, resetModuleOneOnSamples } from '../testingModule';
import type { EspaceModuleProps } from '../types';

const remises = vi.hoisted(() => [] as FichierARemettre[]);
vi.mock('../../platform/fileHandOff', () => ({
  handOffFile: async (fichier: FichierARemettre) => {
    remises.push(fichier);
    return { ok: true, chemin: fichier.nomFichier, message: `Fichier « ${fichier.nomFichier} » téléchargé.` };
  },
}));

const mount = (overrides: Partial<EspaceModuleProps> = {}) =>
  mountModuleOne({ utilisateur: 'awa', structure: { nomOrganisme: 'Transit Océan' }, ...overrides });

const bodyRows = () => screen.getByTestId('liste-module1').querySelectorAll('tbody tr[data-ligne]');
const message = () => screen.getByTestId('message-info-module').querySelector('span')?.textContent;
const utf8 = (base64: string) =>
  new TextDecoder().decode(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));

beforeEach(async () => {
  remises.length = 0;
  await resetModuleOneOnSamples();
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

/** The whole list is in: the first rows can show before it, with KPI cards still waiting. */
const wholeList = (rows: number) =>
  waitFor(() => {
    expect(bodyRows()).toHaveLength(rows);
    expect(screen.queryAllByText('…')).toEqual([]);
  });

// A list is read in several steps of the in-memory IndexedDB; on a busy machine they take seconds.
configure({ asyncUtilTimeout: 10_000 });

describe('CSV tools', () => {
  it('exports the visible list only, and is disabled when the search leaves nothing', async () => {
    mount();
    await wholeList(3);
    fireEvent.change(screen.getByTestId('recherche-module1'), { target: { value: 'espoir' } });
    fireEvent.click(screen.getByTestId('exporter-csv-module1'));
    await waitFor(() =>
      expect(message()).toMatch(
        /^1 ligne\(s\) CSV exportée\(s\)\. Fichier « module1-.*\.csv » téléchargé\.$/,
      ),
    );
    const lines = utf8(remises[0]!.contenuBase64).split('\r\n');
    expect(lines).toHaveLength(2);
    expect(lines[1]).toContain('Cabinet Médical Espoir');

    fireEvent.change(screen.getByTestId('recherche-module1'), { target: { value: 'introuvable' } });
    expect((screen.getByTestId('exporter-csv-module1') as HTMLButtonElement).disabled).toBe(true);
  });

  it('imports a chosen file, resets the chooser, reloads the list and tells the shell', async () => {
    const { props } = mount();
    await wholeList(3);
    const input = screen.getByTestId('input-importer-csv-module1') as HTMLInputElement;
    const fichier = new File(
      ['\uFEFFClient importateur;Valeur CAF\r\nSociété Neuve;1 250\r\nAutre;9'],
      'f.csv',
    );
    fireEvent.change(input, { target: { files: [fichier] } });

    await waitFor(() => expect(message()).toBe('2 ligne(s) importée(s) depuis le fichier CSV.'));
    expect(input.value).toBe('');
    await waitFor(() => expect(bodyRows()).toHaveLength(5));
    expect(props.onDonneesModifiees).toHaveBeenCalled();
    const stored = await readTable(await localStore(), 'dossiers_transit');
    expect(stored.find((record) => record.importateur === 'Société Neuve')).toMatchObject({
      valeur_caf: 1250,
      est_exemple: false,
    });
  });

  it('shows the reason and writes nothing for a file without data lines', async () => {
    const { props } = mount();
    await wholeList(3);
    const fichier = new File(['Client importateur;Valeur CAF\r\n\r\n'], 'vide.csv');
    fireEvent.change(screen.getByTestId('input-importer-csv-module1'), { target: { files: [fichier] } });
    await waitFor(() => expect(message()).toBe('Le fichier CSV ne contient aucune donnée à importer.'));
    expect(props.onDonneesModifiees).not.toHaveBeenCalled();
  });

  it('offers no import to a reader, but the export', async () => {
    mount({ role: 'lecteur' });
    await wholeList(3);
    expect(screen.queryByTestId('importer-csv-module1')).toBeNull();
    expect(screen.getByTestId('exporter-csv-module1')).toBeTruthy();
  });
});

describe('WhatsApp on the record view', () => {
  it('opens WhatsApp with the record summary and says so', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    mount();
    await wholeList(3);
    fireEvent.click(within(screen.getByTestId('liste-module1')).getAllByText('Ouvrir')[0]!);
    fireEvent.click(screen.getByTestId('whatsapp-fiche-module1'));
    await waitFor(() => expect(message()).toBe('WhatsApp ouvert avec le récapitulatif de la fiche.'));
    const text = new URL(String(open.mock.calls[0]![0])).searchParams.get('text')!;
    expect(text.split('\n')[0]).toBe('*Transit Océan — Dossier transit*');
    expect(text).toContain('- N° dossier transit : KTX-2026-003');
  });
});
