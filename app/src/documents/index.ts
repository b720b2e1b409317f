// Public surface of the documents layer used by screens: orientation preference and selector, table
// layout preferences, the document model and its builders, PDF rendering, export, the A4 viewer and
// printing.

export {
  ORIENTATION_KEY,
  defaultOrientations,
  isOrientation,
  orientationName,
  orientationOf,
  readOrientations,
  recommendedOrientation,
  resetOrientations,
  sanitiseOrientations,
  setOrientation,
} from './orientation';
export type { DocumentKind, Orientation, OrientationPreference } from './orientation';
export { SelecteurOrientation } from './SelecteurOrientation';
export type { SelecteurOrientationProps } from './SelecteurOrientation';
export {
  DENSITIES,
  HEADER_ROW_ID,
  HORIZONTAL_ALIGNMENTS,
  PADDING_BY_DENSITY,
  TABLE_LAYOUT_KEY,
  VERTICAL_ALIGNMENTS,
  cellKey,
  countAdjustments,
  defaultAlignment,
  defaultModuleLayout,
  readModuleLayout,
  resetModuleLayout,
  resolveCell,
  sanitiseModuleLayout,
  saveModuleLayout,
  setGlobalDensity,
  setOverride,
} from './tableLayout';
export type {
  CellOverride,
  CellTarget,
  Density,
  HorizontalAlignment,
  ModuleLayout,
  OverrideScope,
  ResolvedCell,
  VerticalAlignment,
} from './tableLayout';
export * from './model';
export * from './pdf';
export * from './export';
export * from './print';
export { VisualiseurA4 } from './preview/VisualiseurA4';
export { ApercuDocument } from './preview/ApercuDocument';
export type { ApercuDocumentProps } from './preview/ApercuDocument';
export type { VisualiseurA4Props } from './preview/VisualiseurA4';
export * from './certificate';
