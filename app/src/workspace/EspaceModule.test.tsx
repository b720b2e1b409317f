// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { waitForWholeList } from './testingModule';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { findModule } from '../catalogue';
import { TABLE_LAYOUT_KEY } from '../documents';
import { latestEntries, localStore, readTable, writeRecordsAsIs } from '../store';
import { defaultListMemory, listMemory } from './data/listMemory';
import { EspaceModule } from './EspaceModule';
import { realRecord, sampleRecords } from './testing';
import type { EspaceModuleProps } from './types';

function callbacks() {
  return { onDonneesModifiees: vi.fn(), onDirtyChange: vi.fn(), onVueChange: vi.fn() };
}

function mount(overrides: Partial<EspaceModuleProps> = {}) {
  const props: EspaceModuleProps = {
    config: findModule('module1'),
    utilisateur: 'awa',
    role: 'proprietaire',
    devise: 'FCFA',
    structure: {},
    modeFormation: false,
    ...callbacks(),
    ...overrides,
  };
  return { props, ...render(<EspaceModule {...props} />) };
}

const table = () => screen.getByTestId('liste-module1');
const bodyRows = () => table().querySelectorAll('tbody tr[data-ligne]');

/** The whole list is in: the first rows can show before it, with KPI cards still waiting. */
const wholeList = (rows: number) =>
  waitFor(() => {
    expect(bodyRows()).toHaveLength(rows);
    expect(screen.queryAllByText('…')).toEqual([]);
  });

// A list is read in several steps of the in-memory IndexedDB; on a busy machine they take seconds.
configure({ asyncUtilTimeout: 10_000 });

beforeEach(async () => {
  window.scrollTo = vi.fn() as unknown as typeof window.scrollTo;
  localStorage.clear();
  listMemory.write('module1', defaultListMemory(findModule('module1')));
  const store = await localStore();
  await writeRecordsAsIs(store, 'dossiers_transit', sampleRecords('module1'), { replaceAll: true });
});

afterEach(cleanup);

describe('list view', () => {
  it('shows the samples with their count line, KPIs and sample badges', async () => {
    const { props } = mount();
    await wholeList(3);
    expect(screen.getByText('3 éléments (exemples)')).toBeTruthy();
    expect(within(table()).getAllByText('EXEMPLE')).toHaveLength(3);
    expect(within(table()).getByText('18 500 000 FCFA')).toBeTruthy();
    expect(screen.getByText('Total dossiers transit').nextSibling?.textContent).toBe('3');
    expect(props.onVueChange).toHaveBeenLastCalledWith('liste', findModule('module1').nom);
  });

  it('sorts by date descending first, a header click turns it ascending with its mark', async () => {
    mount();
    await wholeList(3);
    const firstCells = () => Array.from(bodyRows()).map((row) => row.children[1]?.textContent);
    expect(firstCells()).toEqual(['EXEMPLEKTX-2026-003', 'EXEMPLEKTX-2026-002', 'EXEMPLEKTX-2026-001']);
    const header = screen.getByRole('columnheader', { name: /Date arrivée port\/vol/ });
    expect(header.textContent).toContain('[Z-A]');
    fireEvent.click(header, { detail: 1 });
    expect(header.textContent).toContain('[A-Z]');
    expect(firstCells()[0]).toBe('EXEMPLEKTX-2026-001');
  });

  it('a module opened again finds its search, filter and sort as they were left', async () => {
    const { unmount } = mount();
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    await waitForWholeList();
    fireEvent.change(screen.getByTestId('filtre-module1'), { target: { value: 'BAE obtenu & Enlevé' } });
    fireEvent.click(screen.getByRole('columnheader', { name: /Client importateur/ }), { detail: 1 });
    unmount();
    mount();
    await waitFor(() => expect(bodyRows()).toHaveLength(1));
    await waitForWholeList();
    expect((screen.getByTestId('filtre-module1') as HTMLSelectElement).value).toBe('BAE obtenu & Enlevé');
    expect(screen.getByRole('columnheader', { name: /Client importateur/ }).textContent).toContain('[A-Z]');
  });

  it('a reader sees no add, edit or delete and the read-only mark', async () => {
    mount({ role: 'lecteur' });
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    await waitForWholeList();
    expect(screen.getByText('3 éléments (exemples) · Lecture seule')).toBeTruthy();
    expect(screen.queryByTestId('ajouter-module1')).toBeNull();
    expect(screen.queryByTestId('modifier-ligne-module1')).toBeNull();
    fireEvent.click(screen.getByLabelText('Tout sélectionner'));
    expect(screen.queryByText(/^Supprimer/)).toBeNull();
    fireEvent.click(within(table()).getAllByText('Ouvrir')[0]!);
    expect(screen.getByTestId('fiche-module1')).toBeTruthy();
    expect(screen.queryByTestId('supprimer-fiche-module1')).toBeNull();
    expect(screen.queryByTestId('modifier-fiche-module1')).toBeNull();
  });

  it('empty states: no record at all, then nothing matching with a reset of the filters', async () => {
    const store = await localStore();
    await writeRecordsAsIs(store, 'dossiers_transit', [], { replaceAll: true });
    const { unmount } = mount();
    expect(
      await screen.findByText(`Aucun élément enregistré dans ${findModule('module1').nom}.`),
    ).toBeTruthy();
    expect(screen.getByText('Créer le premier élément')).toBeTruthy();
    unmount();

    await writeRecordsAsIs(store, 'dossiers_transit', sampleRecords('module1'), { replaceAll: true });
    mount();
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    await waitForWholeList();
    fireEvent.change(screen.getByTestId('recherche-module1'), { target: { value: 'introuvable' } });
    expect(screen.getByText('Aucun résultat ne correspond à votre recherche ou à vos filtres.')).toBeTruthy();
    expect(screen.getByText('0 élément')).toBeTruthy();
    fireEvent.click(screen.getByText('Effacer les filtres'));
    expect(bodyRows()).toHaveLength(3);
  });
});

describe('deletion', () => {
  it('deletes the whole selection, including rows hidden by the search, in one journal entry', async () => {
    const { props } = mount();
    await wholeList(3);
    fireEvent.click(screen.getByLabelText('Tout sélectionner'));
    fireEvent.change(screen.getByTestId('recherche-module1'), { target: { value: 'etoile' } });
    expect(bodyRows()).toHaveLength(1);
    fireEvent.click(screen.getByText('Supprimer (3)'));
    const dialog = screen.getByRole('dialog', { name: 'Confirmer la suppression' });
    expect(dialog.textContent).toContain(
      'Voulez-vous supprimer définitivement 3 élément(s) sélectionné(s) ?',
    );
    await act(async () => fireEvent.click(screen.getByTestId('confirmer-suppression')));
    await waitFor(() =>
      expect(screen.getByTestId('message-info-module').textContent).toContain(
        '3 élément(s) supprimé(s) définitivement.',
      ),
    );
    const store = await localStore();
    expect(await readTable(store, 'dossiers_transit')).toEqual([]);
    const [entry] = await latestEntries(store, 1);
    expect(entry).toMatchObject({ action: 'SUPPRESSION_GROUPEE', details: 'nb=3', utilisateur: 'awa' });
    expect(props.onDonneesModifiees).toHaveBeenCalledTimes(1);
    expect(screen.queryByText(/^Supprimer \(/)).toBeNull();
  });

  it('deleting the viewed record returns to the list; cancelling changes nothing', async () => {
    mount();
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    await waitForWholeList();
    fireEvent.click(within(table()).getAllByText('Ouvrir')[0]!);
    fireEvent.click(screen.getByTestId('supprimer-fiche-module1'));
    expect(screen.getByRole('dialog').textContent).toContain('cette fiche (Dossier transit)');
    fireEvent.click(screen.getByText('Annuler'));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByTestId('supprimer-fiche-module1'));
    await act(async () => fireEvent.click(screen.getByTestId('confirmer-suppression')));
    await waitFor(() => expect(bodyRows()).toHaveLength(2));
    expect(screen.queryByTestId('fiche-module1')).toBeNull();
  });

  it('a secondary device sends one change per record and reports a refusal', async () => {
    const onMutationExterne = vi
      .fn()
      .mockResolvedValueOnce({ ok: true })
      .mockResolvedValueOnce({ ok: false, message: 'Action refusée pour votre rôle.' });
    mount({ tablesExternes: { dossiers_transit: sampleRecords('module1') }, onMutationExterne });
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    await waitForWholeList();
    fireEvent.click(screen.getByLabelText('Tout sélectionner'));
    fireEvent.click(screen.getByText('Supprimer (3)'));
    await act(async () => fireEvent.click(screen.getByTestId('confirmer-suppression')));
    expect(onMutationExterne).toHaveBeenCalledTimes(2);
    expect(onMutationExterne).toHaveBeenNthCalledWith(1, {
      type: 'delete',
      table: 'dossiers_transit',
      id: 'ex-module1-3',
    });
    expect(screen.getByTestId('message-info-module').textContent).toContain(
      'Action refusée pour votre rôle.',
    );
    expect(await readTable(await localStore(), 'dossiers_transit')).toHaveLength(3);
  });
});

describe('reloads', () => {
  it('show the loading card during every reload, not only the first', async () => {
    mount();
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    await waitForWholeList();
    expect(screen.queryByText('Chargement des données locales...')).toBeNull();
    fireEvent.click(within(table()).getAllByText('Ouvrir')[0]!);
    fireEvent.click(screen.getByTestId('supprimer-fiche-module1'));
    await act(async () => fireEvent.click(screen.getByTestId('confirmer-suppression')));
    await screen.findByText('Chargement des données locales...');
    await waitFor(() => expect(bodyRows()).toHaveLength(2));
    expect(screen.queryByText('Chargement des données locales...')).toBeNull();
  });
});

describe('training', () => {
  const offer = () => screen.queryByRole('button', { name: "S'entraîner sur ce formulaire" });

  it('the form of a new record offers to practise the module, once the shell gives the way', async () => {
    const onEntrainerFormulaire = vi.fn();
    mount({ onEntrainerFormulaire });
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    await waitForWholeList();
    fireEvent.click(screen.getByTestId('ajouter-module1'));
    fireEvent.click(offer()!);
    expect(onEntrainerFormulaire).toHaveBeenCalledWith('module1');
  });

  it.each([
    ['in training mode', { modeFormation: true, onEntrainerFormulaire: vi.fn() }, 'nouveau'],
    ['without the shell’s callback', {}, 'nouveau'],
    ['when editing a record', { onEntrainerFormulaire: vi.fn() }, 'edition'],
  ] as const)('is not offered %s', async (_case, overrides, ouverture) => {
    mount(overrides);
    if (ouverture === 'edition') {
      await waitFor(() => expect(bodyRows()).toHaveLength(3));
      fireEvent.click(within(table()).getAllByLabelText('Modifier')[0]!);
    } else {
      fireEvent.click(await screen.findByTestId('ajouter-module1'));
    }
    expect(screen.getByTestId('bouton-enregistrer')).toBeTruthy();
    expect(offer()).toBeNull();
  });
});

describe('back request', () => {
  const back = () => {
    const event = new Event('korvel-back-module', { cancelable: true });
    act(() => {
      window.dispatchEvent(event);
    });
    return event.defaultPrevented;
  };

  it('closes the delete confirmation, then leaves the record view, then lets the shell go back', async () => {
    const { props } = mount();
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    await waitForWholeList();
    fireEvent.click(within(table()).getAllByText('Ouvrir')[1]!);
    expect(props.onVueChange).toHaveBeenLastCalledWith('fiche', 'Fiche — Dossier transit');
    fireEvent.click(screen.getByTestId('supprimer-fiche-module1'));
    expect(back()).toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByTestId('fiche-module1')).toBeTruthy();
    expect(back()).toBe(true);
    expect(screen.queryByTestId('fiche-module1')).toBeNull();
    expect(props.onVueChange).toHaveBeenLastCalledWith('liste', findModule('module1').nom);
    expect(back()).toBe(false);
  });
});

describe('alignment mode', () => {
  it('targets the first cell, stores a change at once and counts it on the tool', async () => {
    mount();
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    await waitForWholeList();
    fireEvent.click(screen.getByTestId('alignement-cellules-module1'));
    expect(screen.getByTestId('align-cible-label').textContent).toBe('Ligne 1 · N° dossier transit');
    expect(screen.getByTestId('align-h-center').getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(screen.getByTestId('align-h-right'));
    expect(screen.getByTestId('alignement-cellules-module1').textContent).toBe('Alignement (1)');
    expect((bodyRows()[0]?.children[1] as HTMLElement).style.textAlign).toBe('right');
    expect((bodyRows()[1]?.children[1] as HTMLElement).style.textAlign).toBe('center');
    expect(JSON.parse(localStorage.getItem(TABLE_LAYOUT_KEY) ?? '{}')).toEqual({
      module1: {
        densiteGlobale: 'normal',
        colonnes: {},
        cellules: { 'ex-module1-3::numero_dossier': { h: 'right' } },
      },
    });

    fireEvent.click(screen.getByRole('columnheader', { name: /Client importateur/ }));
    expect(screen.getByTestId('align-cible-label').textContent).toBe('En-tête · Client importateur');
    fireEvent.click(screen.getByTestId('align-pad-confort'));
    expect((bodyRows()[2]?.children[5] as HTMLElement).style.padding).toBe('14px 16px');
    fireEvent.click(screen.getByTestId('align-reset'));
    expect(screen.getByTestId('alignement-cellules-module1').textContent).toBe('Alignement');
  });
});

describe('real records', () => {
  it('leave the samples out of the KPIs once visible', async () => {
    const store = await localStore();
    await writeRecordsAsIs(store, 'dossiers_transit', [
      ...sampleRecords('module1'),
      realRecord('r1', '2026-12-30T00:00:00.000Z', {
        numero_dossier: 'DOS-1',
        valeur_caf: 1000,
        statut: 'Dossier ouvert',
      }),
    ]);
    mount();
    await waitFor(() => expect(bodyRows()).toHaveLength(4));
    await waitForWholeList();
    expect(screen.getByText('4 éléments')).toBeTruthy();
    expect(screen.getByText('Total dossiers transit').nextSibling?.textContent).toBe('1');
  });
});
