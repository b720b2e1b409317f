// Encrypted backups: the payload, its sealing, the file form and the restore.

export {
  BACKUP_ITERATIONS,
  BACKUP_MEDIA_TYPE,
  InvalidBackupFileError,
  backupFileBytes,
  backupFileName,
  parseBackupFile,
} from './backupFile';
export type { SealedBackup } from './backupFile';
export { STRUCTURE_MEMBER, buildPayload } from './payload';
export type { BackupPayload } from './payload';
export { restorePayload } from './restore';
export type { RestoreResult } from './restore';
export { SALT_BYTES, openSealedBackup, sealPayload } from './seal';
export type { SealOptions, SealStep } from './seal';
