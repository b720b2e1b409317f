// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Modale } from './Modale';

afterEach(cleanup);

describe('modal dialog frame', () => {
  it('names the dialog and closes on a backdrop press only, never on a press inside', () => {
    const onVoile = vi.fn();
    render(
      <Modale libelle="Confirmer la suppression" testId="modale" onVoile={onVoile}>
        <button type="button">Annuler</button>
      </Modale>,
    );
    const dialog = screen.getByRole('dialog', { name: 'Confirmer la suppression' });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(dialog.getAttribute('data-testid')).toBe('modale');
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    fireEvent.click(dialog);
    expect(onVoile).not.toHaveBeenCalled();
    fireEvent.click(dialog.parentElement as HTMLElement);
    expect(onVoile).toHaveBeenCalledTimes(1);
  });
});
