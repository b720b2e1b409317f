// @vitest-environment jsdom
import { pbkdf2Sync } from 'node:crypto';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { EcranConnexion } from './EcranConnexion';
import type { Account } from './types';

const SALT = '8899aabbccddeeff0011223344556677';

function account(id: string, identifiant: string, nom_complet: string, pin: string, actif = true): Account {
  return {
    id,
    identifiant,
    nom_complet,
    role: 'operateur',
    sel_hex: SALT,
    pin_hash_hex: pbkdf2Sync(pin, Buffer.from(SALT, 'hex'), 600_000, 32, 'sha256').toString('hex'),
    actif,
    cree_le: '2026-01-01T00:00:00.000Z',
  };
}

const owner = account('1', 'Admin', 'Jean Mabiala', '111111');
const revoked = account('2', 'awa', 'Awa Ndiaye', '222222', false);
const kofi = account('3', 'kofi', 'Kofi Mensah', '333333');

afterEach(cleanup);

const pinField = () => screen.getByTestId('login-pin') as HTMLInputElement;
const submit = () => screen.getByTestId('bouton-deverrouiller') as HTMLButtonElement;

describe('sign-in screen', () => {
  it('offers a text field pre-filled with the lone active account, and the default lock text', () => {
    render(<EcranConnexion comptes={[revoked, owner]} raisonVerrouillage="" onConnecte={vi.fn()} />);
    const field = screen.getByTestId('login-identifiant') as HTMLInputElement;
    expect(field.tagName).toBe('INPUT');
    expect(field.value).toBe('Admin');
    expect(screen.getByText('Session verrouillée — Déverrouillage local par PIN')).toBeTruthy();
  });

  it('offers a list of the active accounts, in store order, when there are two', () => {
    render(<EcranConnexion comptes={[owner, revoked, kofi]} raisonVerrouillage="x" onConnecte={vi.fn()} />);
    const list = screen.getByTestId('login-identifiant') as HTMLSelectElement;
    expect(list.tagName).toBe('SELECT');
    expect(Array.from(list.options, (option) => [option.value, option.text])).toEqual([
      ['Admin', 'Jean Mabiala (Admin)'],
      ['kofi', 'Kofi Mensah (kofi)'],
    ]);
    expect(list.value).toBe('Admin');
  });

  it('keeps digits only, fills one dot per digit and follows the count in the status line', () => {
    render(<EcranConnexion comptes={[owner]} raisonVerrouillage="x" onConnecte={vi.fn()} />);
    fireEvent.change(pinField(), { target: { value: '4a5-6' } });
    expect(pinField().value).toBe('456');
    expect(document.querySelectorAll('.korvel-pin-point-plein')).toHaveLength(3);
    expect(document.querySelectorAll('.korvel-pin-point')).toHaveLength(6);
    expect(screen.getByTestId('login-statut').textContent).toBe('3 / 6 chiffres saisis');
  });

  it('is busy during the check, then empties the PIN on a wrong one and clears the error on typing', async () => {
    const onConnecte = vi.fn();
    render(<EcranConnexion comptes={[owner]} raisonVerrouillage="x" onConnecte={onConnecte} />);
    fireEvent.change(pinField(), { target: { value: '111112' } });
    fireEvent.click(submit());
    expect(submit().disabled).toBe(true);
    expect(submit().textContent).toBe('Vérification...');
    expect(screen.getByTestId('login-statut').textContent).toBe('Vérification sécurisée…');
    await waitFor(() =>
      expect(screen.getByRole('alert').textContent).toBe('Code PIN incorrect. Veuillez réessayer.'),
    );
    expect(pinField().value).toBe('');
    expect(submit().disabled).toBe(false);
    expect(submit().textContent).toBe("Déverrouiller l'application");
    fireEvent.change(pinField(), { target: { value: '1' } });
    expect(screen.queryByRole('alert')).toBeNull();
    expect(onConnecte).not.toHaveBeenCalled();
  });

  it('refuses a revoked account typed by hand even with its right PIN', async () => {
    const onConnecte = vi.fn();
    render(<EcranConnexion comptes={[owner, revoked]} raisonVerrouillage="x" onConnecte={onConnecte} />);
    fireEvent.change(screen.getByTestId('login-identifiant'), { target: { value: 'AWA' } });
    fireEvent.change(pinField(), { target: { value: '222222' } });
    fireEvent.click(submit());
    await waitFor(() =>
      expect(screen.getByRole('alert').textContent).toBe('Ce compte a été révoqué par le Propriétaire.'),
    );
    expect(pinField().value).toBe('222222');
    expect(onConnecte).not.toHaveBeenCalled();
  });

  it('hands the verified account over', async () => {
    const onConnecte = vi.fn();
    render(
      <EcranConnexion comptes={[owner, revoked, kofi]} raisonVerrouillage="x" onConnecte={onConnecte} />,
    );
    fireEvent.change(screen.getByTestId('login-identifiant'), { target: { value: 'kofi' } });
    fireEvent.change(pinField(), { target: { value: '333333' } });
    fireEvent.click(submit());
    await waitFor(() => expect(onConnecte).toHaveBeenCalledExactlyOnceWith(kofi));
  });
});
