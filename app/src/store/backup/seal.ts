// Encrypting a payload into a backup and back: PBKDF2-HMAC-SHA-256 over the passphrase's UTF-8 bytes
// exactly as typed, then AES-256-GCM over the payload's compact JSON text.

import { AES_KEY_BYTES, GCM_IV_BYTES, aesGcmDecrypt, aesGcmEncrypt } from '../../platform/aesGcm';
import { pbkdf2Sha256 } from '../../platform/crypto';
import { randomBytes } from '../../platform/random';
import type { RandomSource } from '../../platform/random';
import { BACKUP_ITERATIONS, InvalidBackupFileError } from './backupFile';
import type { SealedBackup } from './backupFile';
import type { BackupPayload } from './payload';

export const SALT_BYTES = 16;

/** The slow step, reported so that a screen can say what it is waiting for. */
export type SealStep = 'derivation' | 'chiffrement' | 'dechiffrement';

export interface SealOptions {
  random?: RandomSource;
  /** Tests only: a lower count keeps them quick; the file records the count it was sealed with. */
  iterations?: number;
  onStep?: (step: SealStep) => void;
}

function deriveKey(phrase: string, sel: Uint8Array, iterations: number): Promise<Uint8Array> {
  return pbkdf2Sha256(phrase, sel, iterations, AES_KEY_BYTES);
}

/** Fresh salt and initialisation vector at every call, so two backups of the same data differ. */
export async function sealPayload(
  payload: BackupPayload,
  phrase: string,
  options: SealOptions = {},
): Promise<SealedBackup> {
  const random = options.random ?? randomBytes;
  const iterations = options.iterations ?? BACKUP_ITERATIONS;
  const sel = random(SALT_BYTES);
  const iv = random(GCM_IV_BYTES);
  options.onStep?.('derivation');
  const key = await deriveKey(phrase, sel, iterations);
  options.onStep?.('chiffrement');
  const plaintext = new TextEncoder().encode(JSON.stringify(payload));
  const donnees = await aesGcmEncrypt(key, iv, plaintext);
  return { iterations, sel, iv, donnees };
}

/** Fails on a wrong passphrase, on any altered byte, and on a plaintext that is not a JSON object. */
export async function openSealedBackup(
  sealed: SealedBackup,
  phrase: string,
  options: Pick<SealOptions, 'onStep'> = {},
): Promise<BackupPayload> {
  options.onStep?.('derivation');
  const key = await deriveKey(phrase, sealed.sel, sealed.iterations);
  options.onStep?.('dechiffrement');
  const plaintext = await aesGcmDecrypt(key, sealed.iv, sealed.donnees);
  const payload: unknown = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(plaintext));
  if (typeof payload !== 'object' || payload === null || Array.isArray(payload)) {
    throw new InvalidBackupFileError('le contenu déchiffré n’est pas un objet JSON.');
  }
  return payload as BackupPayload;
}
