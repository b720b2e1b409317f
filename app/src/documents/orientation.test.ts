import { describe, expect, it } from 'vitest';
import {
  ORIENTATION_KEY,
  defaultOrientations,
  orientationOf,
  readOrientations,
  recommendedOrientation,
  resetOrientations,
  setOrientation,
} from './orientation';
import { memoryStorage } from '../platform/memoryStorage';

describe('orientation preference', () => {
  it('recommends landscape for lists and blank sheets only', () => {
    expect(
      ['fiche', 'liste', 'vierge', 'contrat'].map((kind) => recommendedOrientation(kind as never)),
    ).toEqual(['portrait', 'landscape', 'landscape', 'portrait']);
    expect(defaultOrientations()).toEqual({
      fiche: 'portrait',
      liste: 'landscape',
      vierge: 'landscape',
      contrat: 'portrait',
      derniere: 'portrait',
    });
  });

  it.each([
    ['missing', undefined],
    ['not JSON', '{fiche:'],
    ['a list', '["landscape"]'],
    ['null', 'null'],
  ])('reads the defaults when the stored text is %s', (_case, text) => {
    const storage = memoryStorage(text === undefined ? {} : { [ORIENTATION_KEY]: text });
    expect(readOrientations(storage)).toEqual(defaultOrientations());
  });

  it('replaces an invalid member by its default and keeps the valid ones', () => {
    const storage = memoryStorage({
      [ORIENTATION_KEY]: JSON.stringify({
        fiche: 'vertical',
        liste: 'portrait',
        vierge: 'portrait',
        derniere: 'landscape',
      }),
    });
    expect(readOrientations(storage)).toEqual({
      fiche: 'portrait',
      liste: 'portrait',
      vierge: 'portrait',
      contrat: 'portrait',
      derniere: 'landscape',
    });
  });

  it('setting the list orientation stores it as the last choice and leaves the other kinds', () => {
    const storage = memoryStorage({ [ORIENTATION_KEY]: JSON.stringify({ fiche: 'landscape' }) });
    const next = setOrientation('liste', 'portrait', storage);
    const stored = JSON.parse(storage.entries.get(ORIENTATION_KEY) ?? '{}') as Record<string, string>;
    expect(stored).toEqual(next);
    expect(stored).toMatchObject({
      liste: 'portrait',
      derniere: 'portrait',
      fiche: 'landscape',
      vierge: 'landscape',
    });
    expect(orientationOf('liste', storage)).toBe('portrait');
  });

  it('reset removes the stored value', () => {
    const storage = memoryStorage();
    setOrientation('fiche', 'landscape', storage);
    expect(resetOrientations(storage)).toEqual(defaultOrientations());
    expect(storage.entries.has(ORIENTATION_KEY)).toBe(false);
  });

  it('a failing storage still answers the new preference', () => {
    const storage = memoryStorage({}, { failWrites: true });
    expect(setOrientation('vierge', 'portrait', storage).vierge).toBe('portrait');
    expect(readOrientations(storage).vierge).toBe('landscape');
  });
});
