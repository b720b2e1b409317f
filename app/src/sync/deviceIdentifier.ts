// The short text a package names its device by. Kept on the device so that every package of one
// device carries the same one; it is informative only and never read back from a package.

import { randomBytes } from '../platform/random';
import type { RandomSource } from '../platform/random';
import { deviceStorage } from '../platform/storage';
import type { SafeStorage } from '../platform/storage';

export const DEVICE_IDENTIFIER_KEY = 'korvel-appareil-sync';

export function deviceIdentifier(
  storage: SafeStorage = deviceStorage(),
  random: RandomSource = randomBytes,
): string {
  const stored = storage.read(DEVICE_IDENTIFIER_KEY);
  if (stored) return stored;
  const hex = Array.from(random(6), (byte) => byte.toString(16).padStart(2, '0')).join('');
  const identifier = `appareil-${hex}`;
  storage.write(DEVICE_IDENTIFIER_KEY, identifier);
  return identifier;
}
