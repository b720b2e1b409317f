// The colour theme, kept per device with a copy per account so that each person finds their own.

import { readPreference, writePreference } from '../../documents/preferenceStorage';
import type { PreferenceStorage } from '../../documents/preferenceStorage';

export type Theme = 'clair' | 'sombre';

export const THEME_KEY = 'korvel-theme';

export function accountCopyKey(key: string, accountId: string): string {
  return `${key}-${accountId}`;
}

/** The account's copy when it holds a theme, else the device's value; `clair` when nothing is readable. */
export function readTheme(accountId?: string, storage?: PreferenceStorage): Theme {
  if (accountId) {
    const own = readPreference(accountCopyKey(THEME_KEY, accountId), storage);
    if (own === 'sombre' || own === 'clair') return own;
  }
  return readPreference(THEME_KEY, storage) === 'sombre' ? 'sombre' : 'clair';
}

export function storeTheme(theme: Theme, accountId?: string, storage?: PreferenceStorage): void {
  writePreference(THEME_KEY, theme, storage);
  if (accountId) writePreference(accountCopyKey(THEME_KEY, accountId), theme, storage);
}

export function otherTheme(theme: Theme): Theme {
  return theme === 'clair' ? 'sombre' : 'clair';
}
