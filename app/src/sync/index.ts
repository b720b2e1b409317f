// Public surface of synchronisation packages.

export { BoutonsPaquetSync } from './BoutonsPaquetSync';
export type { BoutonsPaquetSyncProps } from './BoutonsPaquetSync';
export { usePackageConflicts } from './usePackageConflicts';
export type { PackageConflicts, PackageConflictsOptions } from './usePackageConflicts';
