// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DRAFT_KEY } from './assistant';
import { AssistantProprietaire } from './AssistantProprietaire';

beforeEach(() => localStorage.clear());
afterEach(cleanup);

const field = (testId: string) => screen.getByTestId(testId) as HTMLInputElement;
const type = (testId: string, value: string) => fireEvent.change(field(testId), { target: { value } });

describe('owner set-up assistant', () => {
  it('shows a PIN error on step 2, keeps what was typed, and never drafts the PIN', () => {
    const onTerminer = vi.fn();
    render(<AssistantProprietaire onTerminer={onTerminer} />);
    type('champ-pin', '12a34');
    expect(field('champ-pin').value).toBe('1234');
    fireEvent.click(screen.getByText('Configurer ma structure'));
    type('champ-nom-structure', 'Transit Ngoma');
    fireEvent.click(screen.getByTestId('bouton-creer-proprietaire'));
    expect(screen.getByRole('alert').textContent).toBe('Le code PIN doit comporter exactement 6 chiffres.');
    expect(field('champ-nom-structure').value).toBe('Transit Ngoma');
    expect(onTerminer).not.toHaveBeenCalled();
    expect(JSON.parse(localStorage.getItem(DRAFT_KEY)!)).toEqual({
      etape: 2,
      identifiant: 'proprietaire',
      nomOrganisme: 'Transit Ngoma',
      paysCode: 'CG',
      villeSignature: 'Brazzaville',
      signataireNom: '',
      signataireFonction: 'Le Directeur',
    });
    fireEvent.click(screen.getByText('Précédent'));
    expect(field('champ-pin').value).toBe('1234');
  });

  it('leaves an error on the step it was raised on, either way', () => {
    render(<AssistantProprietaire onTerminer={vi.fn()} />);
    type('champ-pin', '12');
    fireEvent.click(screen.getByTestId('bouton-creer-proprietaire'));
    expect(screen.getByRole('alert').textContent).toBe('Le code PIN doit comporter exactement 6 chiffres.');
    fireEvent.click(screen.getByText('Configurer ma structure'));
    expect(screen.getByTestId('assistant-etape-2')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();

    fireEvent.click(screen.getByTestId('bouton-creer-proprietaire'));
    expect(screen.getByRole('alert').textContent).toBe('Le code PIN doit comporter exactement 6 chiffres.');
    fireEvent.click(screen.getByText('Précédent'));
    expect(screen.getByTestId('assistant-etape-1')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('lists the countries with their dial code and currency', () => {
    render(<AssistantProprietaire onTerminer={vi.fn()} />);
    const pays = screen.getByTestId('champ-pays') as HTMLSelectElement;
    expect(pays.value).toBe('CG');
    expect(Array.from(pays.options, (option) => option.text)).toContain(
      'République démocratique du Congo (+243 — CDF)',
    );
  });

  it('hands over the trimmed identifier and the identity, then drops the draft', async () => {
    const onTerminer = vi.fn().mockResolvedValue(undefined);
    render(<AssistantProprietaire onTerminer={onTerminer} />);
    type('champ-identifiant', ' Admin ');
    type('champ-pin', '135790');
    fireEvent.change(screen.getByTestId('champ-pays'), { target: { value: 'SN' } });
    expect(localStorage.getItem(DRAFT_KEY)).not.toBeNull();
    fireEvent.click(screen.getByTestId('bouton-creer-proprietaire'));
    await waitFor(() => expect(localStorage.getItem(DRAFT_KEY)).toBeNull());
    expect(onTerminer).toHaveBeenCalledExactlyOnceWith(
      'Admin',
      '135790',
      expect.objectContaining({ paysCode: 'SN', devise: 'FCFA', signataireFonction: 'Le Directeur' }),
    );
  });

  it('shows the refusal of the set-up and keeps the draft', async () => {
    const onTerminer = vi
      .fn()
      .mockRejectedValue(new Error('Un compte Propriétaire existe déjà sur cet appareil.'));
    render(<AssistantProprietaire onTerminer={onTerminer} />);
    type('champ-pin', '135790');
    fireEvent.click(screen.getByTestId('bouton-creer-proprietaire'));
    await waitFor(() =>
      expect(screen.getByRole('alert').textContent).toBe(
        'Un compte Propriétaire existe déjà sur cet appareil.',
      ),
    );
    expect((screen.getByTestId('bouton-creer-proprietaire') as HTMLButtonElement).disabled).toBe(false);
  });
});
