// Public surface of the local store: the database, record writes, tombstones, samples, journal,
// plain access and encrypted backups.

export type {
  ChainVerification,
  JournalEntry,
  JournalInput,
  KeyedEntry,
  RecordInput,
  StoredRecord,
  Tombstone,
} from './types';
export { databaseName, isModuleTable, STORES, UnknownTableError } from './schema';
export { inTransaction, localStore, openLocalStore } from './database';
export { changeMarker, onSharedWrite } from './changeMarker';
export { LIST_STORE, defaultOrderKind } from './lists/listEntries';
export {
  compareBaseOrder,
  checkSideData,
  countModuleRecords,
  readClientRows,
  readListHead,
  readRecordsOfMode,
  readWarningRows,
  refreshRecordsOfMode,
} from './lists/listReads';
export { announceOutsideWrites, changePosition, changesSince, onOutsideWrites } from './lists/tableChanges';
export { DOSSIERS_TABLE, FACTURES_TABLE, STATUT_ENLEVE } from './lists/warningKeys';
export type { ListHead, RecordSink } from './lists/listReads';
export type { LocalStore, OpenOptions, WriteTransaction } from './database';
export { VersionConflictError, saveRecord, deleteRecords } from './records/recordWrites';
export { readTombstones, mergeTombstones, applyTombstones } from './records/tombstones';
export { TOMBSTONE_LIMIT, TOMBSTONES_KEY } from './records/tombstoneList';
export { loadSamples, clearSamples, sampleId, sampleRecord } from './records/samples';
export { appendEntry, appendInTransaction, latestEntries, verifyChain } from './journal/journal';
export { GENESIS_HASH } from './journal/chain';
export {
  readRecord,
  readTable,
  readParametre,
  writeParametre,
  readMeta,
  writeMeta,
  writeRecordsAsIs,
  writeRecordsAsIsInTransaction,
} from './access';
export { readProgressEntries, writeProgressEntry } from './trainingProgress';
export {
  BACKUP_ITERATIONS,
  BACKUP_MEDIA_TYPE,
  InvalidBackupFileError,
  STRUCTURE_MEMBER,
  backupFileBytes,
  backupFileName,
  buildPayload,
  openSealedBackup,
  parseBackupFile,
  restorePayload,
  sealPayload,
} from './backup';
export type { BackupPayload, RestoreResult, SealStep, SealedBackup } from './backup';
