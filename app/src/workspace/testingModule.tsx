// Test support: the import-file module mounted over its samples, as the workspace tests open it.

import { render, screen, waitFor } from '@testing-library/react';
import { expect, vi } from 'vitest';
import { findModule } from '../catalogue';
import { localStore, writeRecordsAsIs } from '../store';
import { defaultListMemory, listMemory } from './data/listMemory';
import { EspaceModule } from './EspaceModule';
import { sampleRecords } from './testing';
import type { EspaceModuleProps } from './types';

/** Mounts module1 with an owner's props and spies for its callbacks. */
export function mountModuleOne(overrides: Partial<EspaceModuleProps> = {}) {
  const props: EspaceModuleProps = {
    config: findModule('module1'),
    utilisateur: 'gerant',
    role: 'proprietaire',
    devise: 'FCFA',
    structure: {},
    modeFormation: false,
    onDonneesModifiees: vi.fn(),
    onDirtyChange: vi.fn(),
    onVueChange: vi.fn(),
    ...overrides,
  };
  return { props, ...render(<EspaceModule {...props} />) };
}

/** A fresh page and list memory, and the import-file table holding only the module's samples. */
export async function resetModuleOneOnSamples() {
  window.scrollTo = vi.fn() as unknown as typeof window.scrollTo;
  localStorage.clear();
  listMemory.write('module1', defaultListMemory(findModule('module1')));
  const store = await localStore();
  await writeRecordsAsIs(store, 'dossiers_transit', sampleRecords('module1'), { replaceAll: true });
}

/**
 * Waits until the list shows the whole table, not only the first rows read ahead of it: what acts on
 * the whole list, such as "Tout sélectionner", is enabled only then.
 */
export function waitForWholeList(): Promise<void> {
  return waitFor(() => {
    expect((screen.getByLabelText('Tout sélectionner') as HTMLInputElement).disabled).toBe(false);
  });
}
