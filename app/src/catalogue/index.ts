// Public surface of the business catalogue: definitions, lookups and the pure rules over values.

export type {
  ApplicationDefinition,
  AutoRule,
  CalculatedFormula,
  Clock,
  Country,
  DateCheckResult,
  DefaultSort,
  DocumentDefinition,
  FieldDefinition,
  FieldType,
  KpiDefinition,
  KpiFormula,
  ModuleDefinition,
  RecordValues,
  SortDirection,
} from './types';
export { application } from './application';
export { EDITEUR } from './editeur';
export {
  catalogue,
  findModule,
  findModuleByTable,
  moduleTableNames,
  moduleTableIndexes,
  MODULE_TABLE_KEY,
} from './catalogue';
export { systemClock } from './clock';
export { readNumber } from './numbers';
export { autoNumber, evaluateAutoRule } from './autoRules';
export {
  FIELD_TYPES,
  isFieldType,
  defaultFieldValue,
  computeCalculatedFields,
  newRecordValues,
} from './fieldTypes';
export {
  checkDate,
  checkDateWhileTyping,
  maskDateInput,
  isoToDateText,
  dateTextToIso,
  dateTextOf,
  today,
  DATE_FORMAT_ERROR,
  DATE_MONTH_ERROR,
  DATE_YEAR_ERROR,
  DATE_DAY_ERROR,
  DATE_REQUIRED_ERROR,
} from './dates';
export { formatMoney, DEFAULT_CURRENCY_LABEL } from './money';
export { recordLabel } from './recordLabel';
export { COUNTRIES, findCountry } from './countries';
export { isAmountField, statusColour } from './display';
export { dateSortText, frenchCollator, textSortBucket, valueText } from './sortKeys';
export type { StatusColour } from './display';
export { fieldLabel, columnHeader } from './labels';
export { phoneColumns, isPhoneAmount } from './phoneColumns';
export type { PhoneColumn, ColumnAlignment } from './phoneColumns';
export {
  countAll,
  countWithStatus,
  sumExceptStatus,
  netSumExceptStatus,
  averageMarginExceptStatus,
} from './kpi';
export { positiveDifference, positiveProduct, positiveBalance } from './calculated';
