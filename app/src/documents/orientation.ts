// Portrait or landscape per kind of document, remembered on this device. Lists and blank entry sheets
// are wide tables, hence landscape by default; everything else is portrait.

import { deviceStorage } from '../platform/storage';
import type { SafeStorage } from '../platform/storage';

export const ORIENTATION_KEY = 'korvel-doc-orientation-v1';

export type Orientation = 'portrait' | 'landscape';

/** `contrat` is carried in the stored format although no document of this application uses it. */
export type DocumentKind = 'fiche' | 'liste' | 'vierge' | 'contrat';

export type OrientationPreference = Readonly<Record<DocumentKind | 'derniere', Orientation>>;

export function isOrientation(value: unknown): value is Orientation {
  return value === 'portrait' || value === 'landscape';
}

export function recommendedOrientation(kind: DocumentKind): Orientation {
  return kind === 'liste' || kind === 'vierge' ? 'landscape' : 'portrait';
}

export function defaultOrientations(): OrientationPreference {
  return {
    fiche: recommendedOrientation('fiche'),
    liste: recommendedOrientation('liste'),
    vierge: recommendedOrientation('vierge'),
    contrat: recommendedOrientation('contrat'),
    derniere: 'portrait',
  };
}

/** Keeps each valid member of a stored value and falls back to the default for the others. */
export function sanitiseOrientations(stored: unknown): OrientationPreference {
  const defaults = defaultOrientations();
  if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) return defaults;
  const members = stored as Record<string, unknown>;
  const pick = (name: DocumentKind | 'derniere'): Orientation => {
    const value = members[name];
    return isOrientation(value) ? value : defaults[name];
  };
  return {
    fiche: pick('fiche'),
    liste: pick('liste'),
    vierge: pick('vierge'),
    contrat: pick('contrat'),
    derniere: pick('derniere'),
  };
}

export function readOrientations(storage: SafeStorage = deviceStorage()): OrientationPreference {
  return sanitiseOrientations(storage.readJson(ORIENTATION_KEY));
}

export function orientationOf(kind: DocumentKind, storage: SafeStorage = deviceStorage()): Orientation {
  return readOrientations(storage)[kind];
}

/** Stores the kind's orientation and remembers it as the last one chosen. */
export function setOrientation(
  kind: DocumentKind,
  orientation: Orientation,
  storage: SafeStorage = deviceStorage(),
): OrientationPreference {
  const next = { ...readOrientations(storage), [kind]: orientation, derniere: orientation };
  storage.write(ORIENTATION_KEY, JSON.stringify(next));
  return next;
}

export function resetOrientations(storage: SafeStorage = deviceStorage()): OrientationPreference {
  storage.remove(ORIENTATION_KEY);
  return defaultOrientations();
}

export function orientationName(orientation: Orientation): 'Portrait' | 'Paysage' {
  return orientation === 'landscape' ? 'Paysage' : 'Portrait';
}
