// The search index of the list shown last, kept with the table and mode it belongs to: the next list of
// the same table (a reload after a save, a visit back) takes over the texts of the records it shares
// with it instead of folding them all again.

import type { StoredRecord } from '../../store';
import { SearchIndex } from '../rules/searchIndex';

interface Kept {
  readonly table: string;
  readonly modeFormation: boolean;
  readonly index: SearchIndex<StoredRecord>;
}

let kept: Kept | undefined;

export function searchIndexOf(
  table: string,
  modeFormation: boolean,
  records: readonly StoredRecord[],
): SearchIndex<StoredRecord> {
  if (kept?.index.records === records) return kept.index;
  // The empty list shown while a table is read says nothing of what the next one shares.
  if (records.length === 0) return new SearchIndex(records);
  const sameList = kept !== undefined && kept.table === table && kept.modeFormation === modeFormation;
  const index = new SearchIndex(records, sameList ? kept?.index : undefined);
  kept = { table, modeFormation, index };
  return index;
}
