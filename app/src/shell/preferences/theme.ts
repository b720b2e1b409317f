// The colour theme, kept per device with a copy per account so that each person finds their own.

import { deviceStorage } from '../../platform/storage';
import type { SafeStorage } from '../../platform/storage';

export type Theme = 'clair' | 'sombre';

export const THEME_KEY = 'korvel-theme';

export function accountCopyKey(key: string, accountId: string): string {
  return `${key}-${accountId}`;
}

/** The account's copy when it holds a theme, else the device's value; `clair` when nothing is readable. */
export function readTheme(accountId?: string, storage: SafeStorage = deviceStorage()): Theme {
  if (accountId) {
    const own = storage.read(accountCopyKey(THEME_KEY, accountId));
    if (own === 'sombre' || own === 'clair') return own;
  }
  return storage.read(THEME_KEY) === 'sombre' ? 'sombre' : 'clair';
}

export function storeTheme(theme: Theme, accountId?: string, storage: SafeStorage = deviceStorage()): void {
  storage.write(THEME_KEY, theme);
  if (accountId) storage.write(accountCopyKey(THEME_KEY, accountId), theme);
}

export function otherTheme(theme: Theme): Theme {
  return theme === 'clair' ? 'sombre' : 'clair';
}
