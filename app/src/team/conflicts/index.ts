// Public surface of the conflict list and its dialog.

export type { ChoixConflit, Conflit, SourceConflit } from './types';
export { conflictRows, conflictTitle, moduleName, versionOf } from './conflictRows';
export type { LigneConflit } from './conflictRows';
export { DialogueConflits } from './DialogueConflits';
export type { DialogueConflitsProps } from './DialogueConflits';
