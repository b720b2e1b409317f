// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { waitForWholeList } from '../testingModule';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { findModule } from '../../catalogue';
import { localStore, writeRecordsAsIs } from '../../store';
import { defaultListMemory, listMemory } from '../data/listMemory';
import { EspaceModule } from '../EspaceModule';
import { sampleRecords } from '../testing';
import type { ActionBouton, ContexteAction, Surface } from './types';

const probe = vi.hoisted(() => ({
  surfaces: new Set<string>(),
  runs: [] as { surface: string; record: string | null; selection: readonly string[] }[],
}));

// A feature's action, added the way a feature adds one: its own object and a line in the registry.
vi.mock('./registry', async (importOriginal) => {
  const original = await importOriginal<typeof import('./registry')>();
  const essai: ActionBouton = {
    id: 'essai',
    libelle: () => 'Essai',
    testId: ({ surface }: ContexteAction) => `essai-${surface}`,
    visible: ({ surface }: ContexteAction) => probe.surfaces.has(surface),
    run: ({ surface, record, selection }: ContexteAction) =>
      probe.runs.push({ surface, record: record?.id ?? null, selection }),
  };
  return { ACTIONS: [...original.ACTIONS, essai] };
});

const ALL_SURFACES: readonly Surface[] = [
  'outils',
  'selection',
  'fiche',
  'feuille-ligne',
  'ligne-tableau',
  'recherche',
];

function setWidth(width: number) {
  window.innerWidth = width;
  window.dispatchEvent(new Event('resize'));
}

function mount() {
  render(
    <EspaceModule
      config={findModule('module1')}
      utilisateur="awa"
      role="proprietaire"
      devise="FCFA"
      structure={{}}
      modeFormation={false}
      onDonneesModifiees={vi.fn()}
      onDirtyChange={vi.fn()}
      onVueChange={vi.fn()}
    />,
  );
}

const rows = () => screen.getByTestId('liste-module1').querySelectorAll('tbody tr[data-ligne]');

/** Opens every surface of the desktop and of the phone layout and notes where the probe shows. */
async function surfacesShowingProbe(): Promise<Surface[]> {
  const seen = new Set<Surface>();
  const look = () => {
    for (const surface of ALL_SURFACES)
      if (screen.queryAllByTestId(`essai-${surface}`).length > 0) seen.add(surface);
  };
  setWidth(1280);
  mount();
  await waitFor(() => expect(rows()).toHaveLength(3));
  await waitForWholeList();
  fireEvent.click(screen.getByLabelText('Tout sélectionner'));
  look();
  fireEvent.click(within(screen.getByTestId('liste-module1')).getAllByText('Ouvrir')[0]!);
  look();
  cleanup();

  setWidth(360);
  mount();
  await waitFor(() => expect(rows()).toHaveLength(3));
  await waitForWholeList();
  fireEvent.click(screen.getByTestId('btn-outils-mobile'));
  look();
  fireEvent.click(screen.getByTestId('btn-outils-mobile'));
  fireEvent.click(screen.getAllByTestId('btn-actions-ligne-module1')[0]!);
  look();
  return ALL_SURFACES.filter((surface) => seen.has(surface));
}

beforeEach(async () => {
  window.scrollTo = vi.fn() as unknown as typeof window.scrollTo;
  listMemory.write('module1', defaultListMemory(findModule('module1')));
  probe.surfaces.clear();
  probe.runs.length = 0;
  await writeRecordsAsIs(await localStore(), 'dossiers_transit', sampleRecords('module1'), {
    replaceAll: true,
  });
});

afterEach(() => {
  cleanup();
  setWidth(1024);
});

describe('an action added to the registry', () => {
  it.each([
    [['fiche', 'feuille-ligne']],
    [['outils', 'selection', 'ligne-tableau']],
    [['recherche']],
  ] as Surface[][][])('shows on exactly the surfaces its visible allows: %j', async (allowed) => {
    allowed.forEach((surface) => probe.surfaces.add(surface));
    expect(await surfacesShowingProbe()).toEqual(ALL_SURFACES.filter((surface) => allowed.includes(surface)));
  });

  it('runs with the context of the surface it was chosen on, and closes the sheet that held it', async () => {
    probe.surfaces.add('feuille-ligne');
    probe.surfaces.add('selection');
    setWidth(360);
    mount();
    await waitFor(() => expect(rows()).toHaveLength(3));
    await waitForWholeList();
    fireEvent.click(screen.getByLabelText('Tout sélectionner'));
    act(() => fireEvent.click(screen.getByTestId('essai-selection')));
    fireEvent.click(screen.getAllByTestId('btn-actions-ligne-module1')[1]!);
    act(() => fireEvent.click(screen.getByTestId('essai-feuille-ligne')));
    expect(screen.queryByTestId('menu-actions-ligne-module1')).toBeNull();
    const ids = sampleRecords('module1').map((record) => record.id);
    expect(probe.runs).toEqual([
      { surface: 'selection', record: null, selection: [ids[2], ids[1], ids[0]] },
      { surface: 'feuille-ligne', record: ids[1], selection: [ids[2], ids[1], ids[0]] },
    ]);
  });
});
