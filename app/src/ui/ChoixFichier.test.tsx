// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ChoixFichier } from './ChoixFichier';

afterEach(cleanup);

function choose(input: HTMLInputElement, files: File[]) {
  Object.defineProperty(input, 'files', { value: files, configurable: true });
  fireEvent.change(input);
}

describe('file chooser', () => {
  it('opens the picker from the button, hands over the chosen file and resets for the same file again', () => {
    const onFichier = vi.fn();
    render(
      <ChoixFichier accept="application/json,.json" testId="btn-restaurer" onFichier={onFichier}>
        Restaurer
      </ChoixFichier>,
    );
    const input = screen.getByTestId<HTMLInputElement>('input-btn-restaurer');
    expect(input.accept).toBe('application/json,.json');
    const opened = vi.spyOn(input, 'click');
    fireEvent.click(screen.getByRole('button', { name: 'Restaurer' }));
    expect(opened).toHaveBeenCalledTimes(1);

    const file = new File(['{}'], 'a.korvel.json', { type: 'application/json' });
    const reset = vi.spyOn(input, 'value', 'set');
    choose(input, [file]);
    choose(input, [file]);
    expect(onFichier.mock.calls).toEqual([[file], [file]]);
    expect(reset).toHaveBeenCalledWith('');

    choose(input, []);
    expect(onFichier).toHaveBeenCalledTimes(2);
  });
});
