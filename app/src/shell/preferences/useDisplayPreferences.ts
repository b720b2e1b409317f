// The window's one set of display preferences, for React: read it anywhere, and let the component that
// knows the account in force tell it when that account changes.

import { useEffect, useSyncExternalStore } from 'react';
import { currentWindowShape, isPhoneLayout } from '../../platform/phoneLayout';
import { createDisplayPreferences } from './displayPreferences';
import type { DisplayPreferences, DisplayState } from './displayPreferences';

function createWindowPreferences(): DisplayPreferences {
  const preferences = createDisplayPreferences(document.documentElement, isPhoneLayout(currentWindowShape()));
  // Read without an account at start, so that the very first screen already has the device's values.
  preferences.followAccount(undefined);
  const onShapeChange = () => preferences.setPhoneLayout(isPhoneLayout(currentWindowShape()));
  window.addEventListener('resize', onShapeChange);
  window.addEventListener('orientationchange', onShapeChange);
  return preferences;
}

let windowPreferences: DisplayPreferences | undefined;

export function displayPreferences(): DisplayPreferences {
  windowPreferences ??= createWindowPreferences();
  return windowPreferences;
}

export function useDisplayPreferences(): DisplayState {
  const preferences = displayPreferences();
  return useSyncExternalStore(preferences.subscribe, preferences.current);
}

/** Gives the account in force (or none) its own theme and form display values. */
export function useAccountDisplay(accountId: string | undefined): void {
  useEffect(() => {
    displayPreferences().followAccount(accountId);
  }, [accountId]);
}
