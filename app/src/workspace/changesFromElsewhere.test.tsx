// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, configure, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { announceOutsideWrites, deleteRecords, localStore, readRecord, saveRecord } from '../store';
import { MESSAGE_FICHE_SUPPRIMEE_AILLEURS } from './rules/messages';
import { sampleRecords } from './testing';
import { mountModuleOne, resetModuleOneOnSamples, waitForWholeList } from './testingModule';
import type { ConflitLocal } from './types';

// Records written while the module is open, by someone other than its user: a collaborator's change
// applied by the owner's sharing cycle.

const TABLE = 'dossiers_transit';

const table = () => screen.getByTestId('liste-module1');
const bodyRows = () => table().querySelectorAll('tbody tr[data-ligne]');
const input = (cle: string) => screen.getByTestId(`champ-${cle}`) as HTMLInputElement;

/** What the sharing cycle does with a collaborator's change. */
async function collaboratorSaves(values: Record<string, unknown>) {
  const store = await localStore();
  const saved = await saveRecord(store, TABLE, values, 'awa');
  await act(async () => announceOutsideWrites(store, [TABLE]));
  return saved;
}

async function collaboratorDeletes(id: string) {
  const store = await localStore();
  await deleteRecords(store, TABLE, [id], 'awa');
  await act(async () => announceOutsideWrites(store, [TABLE]));
}

configure({ asyncUtilTimeout: 10_000 });

beforeEach(resetModuleOneOnSamples);

afterEach(cleanup);

describe("a collaborator's change while the module is open", () => {
  it('shows in the open list in place, the search kept and no loading card', async () => {
    const { props } = mountModuleOne();
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    await waitForWholeList();
    fireEvent.change(screen.getByTestId('recherche-module1'), { target: { value: 'KTX' } });
    const before = bodyRows().length;

    await collaboratorSaves({ id: 'awa-1', numero_dossier: 'KTX-2026-777', importateur: 'Awa Import' });
    await waitFor(() => expect(bodyRows()).toHaveLength(before + 1));
    expect(within(table()).getByText('KTX-2026-777')).toBeTruthy();
    expect((screen.getByTestId('recherche-module1') as HTMLInputElement).value).toBe('KTX');
    expect(screen.queryByText('Chargement des données locales...')).toBeNull();
    // The shell counts through its own path; the workspace did not write anything.
    expect(props.onDonneesModifiees).not.toHaveBeenCalled();

    await collaboratorSaves({ id: 'awa-1', numero_dossier: 'KTX-2026-778' });
    await within(table()).findByText('KTX-2026-778');
    expect(within(table()).queryByText('KTX-2026-777')).toBeNull();
  });

  it('closes the view of a record deleted elsewhere and says why; another record deleted leaves it open', async () => {
    mountModuleOne();
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    fireEvent.click(within(table()).getAllByText('Ouvrir')[0]!);
    const opened = screen.getByTestId('fiche-module1').textContent ?? '';
    const records = sampleRecords('module1');
    const shown = records.find((record) => opened.includes(String(record.numero_dossier)))!;
    const other = records.find((record) => record !== shown)!;

    await collaboratorDeletes(other.id);
    // Time for the reload to land: the record shown is still there.
    await act(() => new Promise((done) => setTimeout(done, 200)));
    expect(screen.getByTestId('fiche-module1').textContent).toBe(opened);

    await collaboratorDeletes(shown.id);
    await waitFor(() => expect(screen.queryByTestId('fiche-module1')).toBeNull());
    expect(bodyRows()).toHaveLength(1);
    expect(screen.getByText(MESSAGE_FICHE_SUPPRIMEE_AILLEURS)).toBeTruthy();
  });

  it('leaves an open form as typed; saving it over the newer version writes nothing and hands both over', async () => {
    const onConflitLocal = vi.fn<(conflit: ConflitLocal) => void>();
    mountModuleOne({ onConflitLocal });
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    await waitForWholeList();
    fireEvent.click(within(table()).getAllByText('Ouvrir')[0]!);
    const opened = screen.getByTestId('fiche-module1').textContent ?? '';
    const sample = sampleRecords('module1').find((record) => opened.includes(String(record.numero_dossier)))!;
    const id = sample.id;
    fireEvent.click(screen.getByTestId('modifier-fiche-module1'));
    fireEvent.change(input('importateur'), { target: { value: 'Saisie du gérant' } });

    await collaboratorSaves({ id, importateur: 'Changé par Awa' });
    // Time for the reload to land: the form still holds what the owner typed.
    await act(() => new Promise((done) => setTimeout(done, 200)));
    expect(input('importateur').value).toBe('Saisie du gérant');

    await act(async () => fireEvent.click(screen.getByTestId('bouton-enregistrer')));
    await waitFor(() => expect(onConflitLocal).toHaveBeenCalledTimes(1));
    const conflit = onConflitLocal.mock.calls[0]![0];
    expect(conflit).toMatchObject({
      id,
      table: TABLE,
      local: { importateur: 'Saisie du gérant', version_enregistrement: sample.version_enregistrement },
      distant: { importateur: 'Changé par Awa', version_enregistrement: 2 },
    });
    expect(await readRecord(await localStore(), TABLE, id)).toMatchObject({
      importateur: 'Changé par Awa',
      version_enregistrement: 2,
    });
    // Back on the list, which shows the stored version.
    await within(table()).findByText('Changé par Awa');
  });
});
