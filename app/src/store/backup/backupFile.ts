// The backup file: its JSON form (two-space indentation, every byte written as a number) and its name.
// Bytes stay in typed arrays until they are written: a large backup holds tens of millions of them.

import { application } from '../../catalogue';
import { readJsonObject } from './jsonObjectReader';

export const BACKUP_VERSION = 1;
export const BACKUP_ALGORITHM = 'AES-256-GCM';
export const BACKUP_KDF = 'PBKDF2-SHA-256';
export const BACKUP_ITERATIONS = 600_000;
export const BACKUP_MEDIA_TYPE = 'application/json';

/** What a backup file carries, with its byte lists as bytes. */
export interface SealedBackup {
  iterations: number;
  sel: Uint8Array;
  iv: Uint8Array;
  /** The encrypted payload followed by its 16-byte tag. */
  donnees: Uint8Array;
}

export class InvalidBackupFileError extends Error {
  constructor(raison: string) {
    super(`Fichier de sauvegarde invalide : ${raison}`);
    this.name = 'InvalidBackupFileError';
  }
}

/** e.g. qvx-sauvegarde-1796131843977.korvel.json */
export function backupFileName(exportMs: number): string {
  return `${application.codeCourt.toLowerCase()}-sauvegarde-${exportMs}.korvel.json`;
}

const encoder = new TextEncoder();

const SPACE = 0x20;
const COMMA = 0x2c;
const NEWLINE = 0x0a;
const DIGIT_0 = 0x30;
/** "    N": the indentation of an element of a member list, before its digits. */
const ELEMENT_INDENT = 4;
/** ",\n" between two elements. */
const ELEMENT_END_LENGTH = 2;
const DIGIT_COUNTS = Uint8Array.from({ length: 256 }, (_, value) => (value < 10 ? 1 : value < 100 ? 2 : 3));

function listLength(bytes: Uint8Array): number {
  let digits = 0;
  for (let index = 0; index < bytes.length; index += 1) digits += DIGIT_COUNTS[bytes[index]!]!;
  return digits + bytes.length * ELEMENT_INDENT + Math.max(bytes.length - 1, 0) * ELEMENT_END_LENGTH;
}

/**
 * The file's text as UTF-8 bytes, exactly what `JSON.stringify(file, null, 2)` gives for the file
 * object, written straight into one buffer.
 */
export function backupFileBytes(sealed: SealedBackup): Uint8Array<ArrayBuffer> {
  const head = encoder.encode(
    `{\n  "version": ${BACKUP_VERSION},\n  "algorithme": "${BACKUP_ALGORITHM}",\n` +
      `  "kdf": "${BACKUP_KDF}",\n  "iterations": ${sealed.iterations},\n`,
  );
  const lists = [
    ['sel', sealed.sel],
    ['iv', sealed.iv],
    ['donnees', sealed.donnees],
  ] as const;
  const parts = lists.map(([name, bytes], index) => ({
    open: encoder.encode(bytes.length === 0 ? `  "${name}": [` : `  "${name}": [\n`),
    bytes,
    close: encoder.encode(
      `${bytes.length === 0 ? '' : '\n  '}]${index === lists.length - 1 ? '\n}' : ',\n'}`,
    ),
  }));
  let total = head.length;
  for (const part of parts) {
    total += part.open.length + listLength(part.bytes) + part.close.length;
  }
  const out = new Uint8Array(total);
  let at = 0;
  const put = (chunk: Uint8Array) => {
    out.set(chunk, at);
    at += chunk.length;
  };
  put(head);
  for (const part of parts) {
    put(part.open);
    // Digit by digit in one flat loop: there is one element per byte of the encrypted payload.
    const { bytes } = part;
    for (let index = 0; index < bytes.length; index += 1) {
      if (index > 0) {
        out[at] = COMMA;
        out[at + 1] = NEWLINE;
        at += 2;
      }
      out[at] = SPACE;
      out[at + 1] = SPACE;
      out[at + 2] = SPACE;
      out[at + 3] = SPACE;
      at += ELEMENT_INDENT;
      const value = bytes[index]!;
      if (value >= 100) {
        out[at] = DIGIT_0 + Math.floor(value / 100);
        out[at + 1] = DIGIT_0 + (Math.floor(value / 10) % 10);
        at += 2;
      } else if (value >= 10) {
        out[at] = DIGIT_0 + Math.floor(value / 10);
        at += 1;
      }
      out[at] = DIGIT_0 + (value % 10);
      at += 1;
    }
    put(part.close);
  }
  return out;
}

function byteList(value: unknown, member: string): Uint8Array {
  if (value instanceof Uint8Array) return value;
  if (!Array.isArray(value)) throw new InvalidBackupFileError(`« ${member} » n’est pas une liste.`);
  const bytes = new Uint8Array(value.length);
  for (let index = 0; index < value.length; index += 1) {
    const element: unknown = value[index];
    if (typeof element !== 'number' || !Number.isInteger(element) || element < 0 || element > 255) {
      throw new InvalidBackupFileError(`« ${member} » contient autre chose que des octets.`);
    }
    bytes[index] = element;
  }
  return bytes;
}

const BYTE_LISTS: ReadonlySet<string> = new Set(['sel', 'iv', 'donnees']);

/**
 * Reads a backup file, as its bytes (a large file does not fit in one string) or its text; the
 * result is the same as JSON.parse of the text would give. `version`, `algorithme` and `kdf` are not
 * read; a missing or zero `iterations` means 600,000.
 */
export function parseBackupFile(file: Uint8Array | string): SealedBackup {
  let fields: Map<string, unknown>;
  try {
    fields = readJsonObject(typeof file === 'string' ? encoder.encode(file) : file, BYTE_LISTS);
  } catch (error) {
    throw new InvalidBackupFileError(error instanceof Error ? error.message : 'JSON invalide.');
  }
  const iterations = fields.get('iterations') ?? 0;
  if (typeof iterations !== 'number' || !Number.isSafeInteger(iterations) || iterations < 0) {
    throw new InvalidBackupFileError('« iterations » n’est pas un entier positif.');
  }
  return {
    iterations: iterations === 0 ? BACKUP_ITERATIONS : iterations,
    sel: byteList(fields.get('sel'), 'sel'),
    iv: byteList(fields.get('iv'), 'iv'),
    donnees: byteList(fields.get('donnees'), 'donnees'),
  };
}
