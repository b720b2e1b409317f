// The theme and form display values in force in this window, applied to the document root and kept
// for the account in force. One instance serves the whole window.

import { deviceStorage } from '../../platform/storage';
import type { SafeStorage } from '../../platform/storage';
import { formDisplayDefaults, readFormDisplay, storeFormDisplay } from './formDisplay';
import type { FormDisplay } from './formDisplay';
import { otherTheme, readTheme, storeTheme } from './theme';
import type { Theme } from './theme';

export interface DisplayState {
  readonly theme: Theme;
  readonly formulaire: FormDisplay;
  readonly telephone: boolean;
}

/** What the preferences act on: the document root's attribute and style variables. */
export interface DisplayRoot {
  setAttribute(name: string, value: string): void;
  readonly style: { setProperty(name: string, value: string): void };
}

export interface DisplayPreferences {
  current(): DisplayState;
  subscribe(listener: () => void): () => void;
  /** The account in force changed (or the window starts, with none): take its own values. */
  followAccount(accountId: string | undefined): void;
  /** The phone layout test gave its answer; a change reads that layout's values again. */
  setPhoneLayout(telephone: boolean): void;
  switchTheme(): void;
  setFormDisplay(values: FormDisplay): void;
  resetFormDisplay(): void;
}

export function createDisplayPreferences(
  root: DisplayRoot,
  telephone: boolean,
  storage: SafeStorage = deviceStorage(),
): DisplayPreferences {
  let accountId: string | undefined;
  let state: DisplayState = { theme: 'clair', formulaire: formDisplayDefaults(telephone), telephone };
  const listeners = new Set<() => void>();

  const publish = (next: DisplayState) => {
    state = next;
    root.setAttribute('data-theme', next.theme);
    root.style.setProperty('--korvel-field-height', `${next.formulaire.hauteurChampPx}px`);
    root.style.setProperty('--korvel-label-gap', `${next.formulaire.espacementLibellePx}px`);
    for (const listener of listeners) listener();
  };

  const applyFormDisplay = (values: FormDisplay, phone: boolean) =>
    storeFormDisplay(values, phone, accountId, storage);

  return {
    current: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    followAccount(id) {
      accountId = id;
      const theme = readTheme(id, storage);
      storeTheme(theme, id, storage);
      const formulaire = applyFormDisplay(readFormDisplay(state.telephone, id, storage), state.telephone);
      publish({ ...state, theme, formulaire });
    },
    setPhoneLayout(phone) {
      if (phone === state.telephone) return;
      const formulaire = applyFormDisplay(readFormDisplay(phone, accountId, storage), phone);
      publish({ ...state, telephone: phone, formulaire });
    },
    switchTheme() {
      const theme = otherTheme(state.theme);
      storeTheme(theme, accountId, storage);
      publish({ ...state, theme });
    },
    setFormDisplay(values) {
      publish({ ...state, formulaire: applyFormDisplay(values, state.telephone) });
    },
    resetFormDisplay() {
      publish({
        ...state,
        formulaire: applyFormDisplay(formDisplayDefaults(state.telephone), state.telephone),
      });
    },
  };
}
