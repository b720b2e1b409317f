// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { localStore, readRecord, saveRecord } from '../store';
import type { FichierEnOctets } from '../platform/fileHandOff';
import { BoutonsPaquetSync } from './BoutonsPaquetSync';
import { DEVICE_IDENTIFIER_KEY } from './deviceIdentifier';

afterEach(cleanup);

function setup(
  remise = { ok: true, chemin: '/docs/x.json', message: 'Fichier enregistré dans : /docs/x.json' },
) {
  const props = {
    utilisateur: 'awa',
    onMessage: vi.fn(),
    onConflits: vi.fn(),
    onDonneesModifiees: vi.fn(),
    remettreFichier: vi.fn(async (_fichier: FichierEnOctets) => remise),
  };
  render(<BoutonsPaquetSync {...props} />);
  return props;
}

function choose(file: File) {
  const input = screen.getByTestId<HTMLInputElement>('input-importer-paquet-sync');
  Object.defineProperty(input, 'files', { value: [file], configurable: true });
  fireEvent.change(input);
}

const json = (value: unknown) =>
  new File([JSON.stringify(value)], 'sync-qvx-1.json', { type: 'application/json' });

describe('package buttons', () => {
  it('hands the package off as UTF-8 bytes under its name, without opening it, and reports the deletions', async () => {
    const store = await localStore();
    await saveRecord(
      store,
      'repertoire_transit',
      { id: 'r-é', nom_raison_sociale: 'Société Générale' },
      'awa',
    );
    const props = setup();
    fireEvent.click(screen.getByTestId('btn-exporter-paquet-sync'));
    await waitFor(() => expect(props.onMessage).toHaveBeenCalled());

    const fichier = props.remettreFichier.mock.calls[0]![0];
    expect(fichier).toMatchObject({ typeMedia: 'application/json', ouvrirApres: false });
    expect(fichier.nomFichier).toMatch(/^sync-qvx-\d+\.json$/);
    const paquet = JSON.parse(new TextDecoder().decode(fichier.octets)) as {
      appareil_emetteur: string;
      tables: Record<string, { nom_raison_sociale: string }[]>;
    };
    expect(paquet.tables.repertoire_transit?.[0]?.nom_raison_sociale).toBe('Société Générale');
    expect(paquet.appareil_emetteur).toBe(localStorage.getItem(DEVICE_IDENTIFIER_KEY));
    expect(props.onMessage).toHaveBeenCalledWith(
      'Paquet de synchronisation exporté (incluant 0 suppression(s)). Fichier enregistré dans : /docs/x.json',
    );
  });

  it('shows only the hand-off message when the file could not be written', async () => {
    const props = setup({ ok: false, chemin: '', message: "Échec d'enregistrement Windows : disque plein" });
    fireEvent.click(screen.getByTestId('btn-exporter-paquet-sync'));
    await waitFor(() =>
      expect(props.onMessage).toHaveBeenCalledWith("Échec d'enregistrement Windows : disque plein"),
    );
  });

  it('imports a chosen package, reports the counts and hands the conflicts over', async () => {
    const store = await localStore();
    const local = await saveRecord(store, 'caisse_transit', { id: 'c1', libelle_operation: 'ici' }, 'awa');
    const distant = { ...local, libelle_operation: 'là-bas' };
    const added = { ...local, id: 'c2' };
    const props = setup();
    choose(json({ tables: { caisse_transit: [distant, added] } }));
    await waitFor(() =>
      expect(props.onMessage).toHaveBeenCalledWith(
        'Synchronisation : 1 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.',
      ),
    );
    expect(props.onConflits).toHaveBeenCalledWith([
      { id: 'c1', table: 'caisse_transit', local, distant, source: 'paquet' },
    ]);
    expect(props.onDonneesModifiees).toHaveBeenCalled();
    expect(await readRecord(store, 'caisse_transit', 'c2')).toEqual(added);
  });

  it.each([
    ['text that is not JSON', new File(['nom;montant\nA;1'], 'export.csv', { type: 'text/csv' })],
    ['a record the store refuses', json({ tables: { caisse_transit: [{ sans: 'identifiant' }] } })],
  ])('says the file is invalid for %s', async (_cas, fichier) => {
    const props = setup();
    choose(fichier);
    await waitFor(() => expect(props.onMessage).toHaveBeenCalledWith('Fichier de synchronisation invalide.'));
    expect(props.onConflits).not.toHaveBeenCalled();
  });
});
