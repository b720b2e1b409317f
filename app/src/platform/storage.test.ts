import { afterEach, describe, expect, it, vi } from 'vitest';
import { memoryStorage } from './memoryStorage';
import { deviceStorage, safeStorage, windowStorage } from './storage';
import type { KeyValueStorage } from './storage';

const refusing: KeyValueStorage = {
  getItem: () => {
    throw new Error('SecurityError');
  },
  setItem: () => {
    throw new Error('QuotaExceededError');
  },
  removeItem: () => {
    throw new Error('SecurityError');
  },
};

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('safe storage', () => {
  it('reads, writes and removes through a working storage', () => {
    const storage = memoryStorage({ 'korvel-theme': 'sombre' });
    expect(storage.read('korvel-theme')).toBe('sombre');
    storage.write('korvel-theme', 'clair');
    expect(storage.entries.get('korvel-theme')).toBe('clair');
    storage.remove('korvel-theme');
    expect(storage.read('korvel-theme')).toBeNull();
  });

  it.each([
    ['missing', () => undefined],
    [
      'refused on access',
      () => {
        throw new Error('SecurityError');
      },
    ],
    ['refusing every call', () => refusing],
  ])(
    'counts a storage %s as empty and ignores writes to it',
    (_case, source: () => KeyValueStorage | undefined) => {
      const storage = safeStorage(source);
      expect(storage.read('korvel-theme')).toBeNull();
      expect(storage.readJson('korvel-table-align-v1')).toBeUndefined();
      expect(() => storage.write('korvel-theme', 'sombre')).not.toThrow();
      expect(() => storage.remove('korvel-theme')).not.toThrow();
    },
  );

  it.each([
    ['absent', undefined, undefined],
    ['broken JSON', '{"fiche":', undefined],
    ['an object', '{"fiche":"landscape"}', { fiche: 'landscape' }],
    ['a bare value', '3', 3],
  ])('reads JSON %s', (_case, text, expected) => {
    const storage = memoryStorage(text === undefined ? {} : { cle: text });
    expect(storage.readJson('cle')).toEqual(expected);
  });

  it('asks the browser for its storage at every call', () => {
    const first = memoryStorage({ 'korvel-theme': 'sombre' });
    vi.stubGlobal('localStorage', { getItem: (key: string) => first.read(key) });
    expect(deviceStorage().read('korvel-theme')).toBe('sombre');
    vi.stubGlobal('localStorage', refusing);
    expect(deviceStorage().read('korvel-theme')).toBeNull();
    vi.stubGlobal('sessionStorage', { getItem: () => 'u1' });
    expect(windowStorage().read('korvel-session-uid')).toBe('u1');
  });
});
