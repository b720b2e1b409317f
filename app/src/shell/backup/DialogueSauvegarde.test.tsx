// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { backupFileBytes, sealPayload } from '../../store';
import { IMPORT_FAILED, PHRASE_TOO_SHORT } from './backupSubmit';
import { DialogueSauvegarde } from './DialogueSauvegarde';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

async function quickFile(phrase: string): Promise<Uint8Array> {
  const sealed = await sealPayload({ application: 'a', exporte_le: 'b', structure: {} }, phrase, {
    iterations: 1000,
  });
  return backupFileBytes(sealed);
}

describe('backup dialog', () => {
  it('masks the passphrase, clears the error at each keystroke, shows the derivation, keeps the dialog on a wrong passphrase', async () => {
    const onTerminee = vi.fn();
    const onFermer = vi.fn();
    render(
      <DialogueSauvegarde
        ouverture={{ mode: 'import', fichier: await quickFile('la bonne phrase') }}
        structure={{}}
        identifiant="awa"
        onFermer={onFermer}
        onTerminee={onTerminee}
      />,
    );
    const dialog = screen.getByRole('dialog', { name: 'Sauvegarde chiffrée AES-256-GCM' });
    expect(dialog.textContent).toContain('Restaurer une sauvegarde chiffrée');
    const input = screen.getByTestId<HTMLInputElement>('input-phrase-sauvegarde');
    expect(input.type).toBe('password');
    expect(input.placeholder).toBe('6 caractères minimum');
    const submit = screen.getByTestId('confirmer-sauvegarde');
    expect(submit.textContent).toBe('Déchiffrer et restaurer');

    fireEvent.change(input, { target: { value: 'court' } });
    fireEvent.click(submit);
    expect((await screen.findByRole('alert')).textContent).toBe(PHRASE_TOO_SHORT);
    fireEvent.change(input, { target: { value: 'courte' } });
    expect(screen.queryByRole('alert')).toBeNull();

    let finishDerivation: (bits: ArrayBuffer) => void = () => undefined;
    vi.spyOn(globalThis.crypto.subtle, 'deriveBits').mockReturnValue(
      new Promise<ArrayBuffer>((resolve) => {
        finishDerivation = resolve;
      }),
    );
    fireEvent.click(submit);
    expect((await screen.findByTestId('progression-sauvegarde')).textContent).toBe(
      'Dérivation de la clé (600 000 itérations)…',
    );
    expect(input.disabled).toBe(true);
    finishDerivation(new ArrayBuffer(32));
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe(IMPORT_FAILED));
    expect(screen.queryByTestId('progression-sauvegarde')).toBeNull();
    expect(onTerminee).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(onFermer).toHaveBeenCalledTimes(1);
  }, 30_000);

  it('names the export mode', () => {
    render(
      <DialogueSauvegarde
        ouverture={{ mode: 'export' }}
        structure={{}}
        identifiant="awa"
        onFermer={() => undefined}
        onTerminee={() => undefined}
      />,
    );
    expect(screen.getByRole('heading').textContent).toBe('Exporter une sauvegarde chiffrée');
    expect(screen.getByTestId('confirmer-sauvegarde').textContent).toBe('Chiffrer et enregistrer');
  });
});
