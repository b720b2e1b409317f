// Height of input fields and gap between a label and its field. Phones keep values of their own, and
// old phone entries still holding the desktop defaults are moved to the compact phone defaults.

import { deviceStorage } from '../../platform/storage';
import type { SafeStorage } from '../../platform/storage';
import { accountCopyKey } from './theme';

export interface FormDisplay {
  readonly hauteurChampPx: number;
  readonly espacementLibellePx: number;
}

interface StoredFormDisplay extends FormDisplay {
  readonly personnaliseParUtilisateur: boolean;
  readonly versionSchema: 2;
}

export const FORM_DISPLAY_KEY = 'korvel-form-affichage';
export const PHONE_FORM_DISPLAY_KEY = 'korvel-form-affichage-android';

export const FIELD_HEIGHT_BOUNDS = { min: 40, max: 56 } as const;
export const LABEL_GAP_BOUNDS = { min: 2, max: 16 } as const;

const DESKTOP_DEFAULTS: FormDisplay = { hauteurChampPx: 44, espacementLibellePx: 8 };
const PHONE_DEFAULTS: FormDisplay = { hauteurChampPx: 40, espacementLibellePx: 2 };

export function formDisplayKey(telephone: boolean): string {
  return telephone ? PHONE_FORM_DISPLAY_KEY : FORM_DISPLAY_KEY;
}

export function formDisplayDefaults(telephone: boolean): FormDisplay {
  return telephone ? PHONE_DEFAULTS : DESKTOP_DEFAULTS;
}

const clamp = (value: number, bounds: { min: number; max: number }) =>
  Math.min(bounds.max, Math.max(bounds.min, value));

export function clampFormDisplay(values: FormDisplay): FormDisplay {
  return {
    hauteurChampPx: clamp(values.hauteurChampPx, FIELD_HEIGHT_BOUNDS),
    espacementLibellePx: clamp(values.espacementLibellePx, LABEL_GAP_BOUNDS),
  };
}

/** The stored text a read uses: the account's copy when it exists, else the layout's entry. */
function sourceText(telephone: boolean, accountId: string | undefined, storage: SafeStorage): string | null {
  const key = formDisplayKey(telephone);
  const own = accountId ? storage.read(accountCopyKey(key, accountId)) : null;
  return own ?? storage.read(key);
}

function parseObject(text: string | null): Record<string, unknown> | undefined {
  if (text === null) return undefined;
  const parsed: unknown = JSON.parse(text);
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed))
    throw new Error('objet attendu');
  return parsed as Record<string, unknown>;
}

/** A stored number; missing, unreadable and 0 fall back to the default. */
function storedNumber(value: unknown, fallback: number): number {
  const number = typeof value === 'number' || typeof value === 'string' ? Number(value) : Number.NaN;
  return Number.isFinite(number) && number !== 0 ? number : fallback;
}

function customised(telephone: boolean, accountId: string | undefined, storage: SafeStorage): boolean {
  try {
    return parseObject(sourceText(telephone, accountId, storage))?.personnaliseParUtilisateur === true;
  } catch {
    return false;
  }
}

function write(
  values: FormDisplay,
  personnalise: boolean,
  telephone: boolean,
  accountId: string | undefined,
  storage: SafeStorage,
): void {
  const stored: StoredFormDisplay = { ...values, personnaliseParUtilisateur: personnalise, versionSchema: 2 };
  const text = JSON.stringify(stored);
  const key = formDisplayKey(telephone);
  storage.write(key, text);
  if (accountId) storage.write(accountCopyKey(key, accountId), text);
}

export function readFormDisplay(
  telephone: boolean,
  accountId?: string,
  storage: SafeStorage = deviceStorage(),
): FormDisplay {
  const defaults = formDisplayDefaults(telephone);
  try {
    const stored = parseObject(sourceText(telephone, accountId, storage));
    if (!stored) return defaults;
    const values = clampFormDisplay({
      hauteurChampPx: storedNumber(stored.hauteurChampPx, defaults.hauteurChampPx),
      espacementLibellePx: storedNumber(stored.espacementLibellePx, defaults.espacementLibellePx),
    });
    const desktopDefaultsOnPhone =
      telephone &&
      stored.personnaliseParUtilisateur !== true &&
      values.hauteurChampPx === DESKTOP_DEFAULTS.hauteurChampPx &&
      values.espacementLibellePx === DESKTOP_DEFAULTS.espacementLibellePx;
    if (desktopDefaultsOnPhone) {
      write(PHONE_DEFAULTS, false, telephone, accountId, storage);
      return PHONE_DEFAULTS;
    }
    return values;
  } catch {
    return defaults;
  }
}

/** Stores the clamped values for the layout (and the account's copy); returns what to apply. */
export function storeFormDisplay(
  values: FormDisplay,
  telephone: boolean,
  accountId?: string,
  storage: SafeStorage = deviceStorage(),
): FormDisplay {
  const clamped = clampFormDisplay(values);
  write(clamped, customised(telephone, accountId, storage), telephone, accountId, storage);
  return clamped;
}
