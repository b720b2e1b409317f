// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { latestEntries, localStore, readRecord, saveRecord } from '../store';
import type { Conflit } from '../team/conflicts';
import { usePackageConflicts } from './usePackageConflicts';

async function conflictOn(table: string, id: string): Promise<Conflit> {
  const local = await saveRecord(
    await localStore(),
    'dossiers_transit',
    { id, numero_dossier: 'ici' },
    'awa',
  );
  return { id, table, local, distant: { ...local, numero_dossier: 'là-bas' }, source: 'paquet' };
}

function setup() {
  const options = { utilisateur: 'awa', onMessage: vi.fn(), onDonneesModifiees: vi.fn() };
  const { result } = renderHook(() => usePackageConflicts(options));
  return { result, ...options };
}

describe('the package conflict list', () => {
  it('settles the first conflict, reports it on the team screen and keeps the others', async () => {
    const { result, onMessage, onDonneesModifiees } = setup();
    const first = await conflictOn('dossiers_transit', '0123456789abcdef');
    const second = await conflictOn('dossiers_transit', 'zz-second');
    act(() => result.current.ajouter([first, second]));

    await act(() => result.current.onResoudre(first, 'distant'));
    expect(result.current.liste).toEqual([second]);
    expect(onMessage).toHaveBeenCalledWith('Conflit résolu sur 0123456789 (version distante appliquée).');
    expect(onDonneesModifiees).toHaveBeenCalledTimes(1);
    expect((await readRecord(await localStore(), 'dossiers_transit', first.id))?.numero_dossier).toBe(
      'là-bas',
    );
    expect((await latestEntries(await localStore(), 1))[0]).toMatchObject({
      action: 'CONFLIT_RESOLU_DISTANT',
      utilisateur: 'awa',
    });

    act(() => result.current.onFermer());
    expect(result.current.liste).toEqual([]);
  });

  it('keeps a conflict whose settling failed, with the reason', async () => {
    const { result, onMessage, onDonneesModifiees } = setup();
    const broken = await conflictOn('comptes', 'c-1');
    act(() => result.current.ajouter([broken]));
    await act(() => result.current.onResoudre(broken, 'local'));
    expect(result.current.liste).toEqual([broken]);
    expect(onMessage).toHaveBeenCalledWith(expect.stringMatching(/^Conflit non résolu : /));
    expect(onDonneesModifiees).not.toHaveBeenCalled();
  });
});
