// What lists need to order a module's records without reading its table: one small entry per record in
// the `ordre_listes` store, beside the records and never inside them, written in the same
// transactions as the records themselves. Booleans are not valid keys, so the flags are kept as 0 or 1.

import { dateSortText, findModuleByTable, isAmountField, textSortBucket, valueText } from '../../catalogue';
import type { ModuleDefinition } from '../../catalogue';
import type { StoredRecord } from '../types';
import { warningSideOf } from './warningKeys';
import type { WarningFields } from './warningKeys';

export const LIST_STORE = 'ordre_listes';
/** Ordered by flag, then modification instant, then identifier: the base order, read backwards. */
export const BASE_ORDER_INDEX = 'ordre_base';
/** Ordered by flag, then the key of the module's default sort, then as the base order. */
export const DEFAULT_ORDER_INDEX = 'ordre_defaut';
/** Records the dashboard's warnings may list, by their warning key; other records are not in it. */
export const WARNING_INDEX = 'alertes';
/** Records held in no group of the grouped copy yet (`recordGroups`); other records are not in it. */
export const LOOSE_INDEX = 'libres';

export const LIST_STORE_LAYOUT = {
  name: LIST_STORE,
  keyPath: ['table', 'id'],
  indexes: [
    { name: BASE_ORDER_INDEX, keyPath: ['table', 'formation', 'modifie', 'id'] },
    { name: DEFAULT_ORDER_INDEX, keyPath: ['table', 'formation', 'tri', 'modifie', 'id'] },
    { name: WARNING_INDEX, keyPath: ['table', 'formation', 'alerte'] },
    { name: LOOSE_INDEX, keyPath: ['table', 'formation', 'libre'] },
  ],
} as const;

export type Flag = 0 | 1;

export interface ListEntry {
  readonly table: string;
  readonly id: IDBValidKey;
  readonly formation: Flag;
  readonly exemple: Flag;
  /** `modifie_le` when it is a text, else the empty text, as the base order compares it. */
  readonly modifie: string;
  /** Default-sort key: the date as AAAA-MM-JJ, a collation rank for texts, 0 when no key helps. */
  readonly tri: string | number;
  /** The group of the records' grouped copy (`recordGroups`) that holds the record... */
  readonly lot?: number;
  /** ...or 1 for a record written since the copy was last tidied, held in no group. */
  readonly libre?: 1;
  /** Only on records the dashboard's warnings may list, with what their cards show: see `warningSideOf`. */
  readonly alerte?: string;
  readonly carte?: WarningFields;
}

export type DefaultOrderKind = 'date' | 'texte' | 'aucun';

// The list sorts these by numeric value, which no key here follows.
const NUMBER_TYPES = new Set(['entier', 'decimal', 'calcule']);

/** How the side data keys the module's default sort; numbers are not keyed (any order may hold them). */
export function defaultOrderKind(module: ModuleDefinition): DefaultOrderKind {
  const colonne = module.triDefaut?.colonne;
  if (colonne === undefined) return 'aucun';
  const field = module.champs.find((candidate) => candidate.cle === colonne);
  if (!field) return 'texte';
  if (isAmountField(field) || NUMBER_TYPES.has(field.type)) return 'aucun';
  return field.type === 'date' ? 'date' : 'texte';
}

export function flagOf(value: unknown): Flag {
  return value === true ? 1 : 0;
}

export function modifiedText(record: Readonly<Record<string, unknown>>): string {
  return typeof record.modifie_le === 'string' ? record.modifie_le : '';
}

export function defaultSortKey(module: ModuleDefinition, record: Readonly<Record<string, unknown>>) {
  const kind = defaultOrderKind(module);
  const value = module.triDefaut ? record[module.triDefaut.colonne] : undefined;
  if (kind === 'date') return dateSortText(value);
  if (kind === 'texte') return textSortBucket(valueText(value));
  return 0;
}

/** Where the grouped copy keeps a record: the number of its group, or loose. */
export type GroupPlace = number | 'libre';

export function listEntryOf(module: ModuleDefinition, record: StoredRecord, place?: GroupPlace): ListEntry {
  const entry = {
    table: module.table,
    id: record.id,
    formation: flagOf(record.est_formation),
    exemple: flagOf(record.est_exemple),
    modifie: modifiedText(record),
    tri: defaultSortKey(module, record),
    ...(place === undefined ? {} : place === 'libre' ? { libre: 1 as const } : { lot: place }),
  };
  const warning = warningSideOf(module.table, record);
  return warning === undefined ? entry : { ...entry, ...warning };
}

export function moduleOfTable(table: string): ModuleDefinition {
  const module = findModuleByTable(table);
  if (!module) throw new Error(`Table inconnue : ${table}`);
  return module;
}

/** Every side entry of one table: its keys are [table, id], whatever the identifier's type. */
export function tableRange(table: string): IDBKeyRange {
  return IDBKeyRange.bound([table], [table, []]);
}

/** Every entry of one table and flag, in an index whose key starts with table and flag. */
export function modeRange(table: string, formation: Flag): IDBKeyRange {
  return IDBKeyRange.bound([table, formation], [table, formation, []]);
}
