// Lays the fields of a form out in rows of at most four, each field taking a share of the row's width
// that follows its profile weight.

import type { FieldDefinition } from '../../../catalogue';
import { widthProfile } from './profiles';
import type { WidthProfile } from './profiles';
import { rowWidths } from './widths';

export interface LayoutEntry {
  readonly profil: WidthProfile;
  readonly poidsBase: number;
  readonly pourcentage: number;
  readonly ligneIndex: number;
}

interface Slot {
  readonly cle: string;
  readonly profil: WidthProfile;
  readonly poidsBase: number;
}

const ROW_CAPACITY = 4;
const FULL_WIDTH = 100;
const MERGE_LIMIT = 115;
const LONELY_WEIGHT = 30;

function weightOf(row: readonly Slot[]): number {
  return row.reduce((sum, slot) => sum + slot.poidsBase, 0);
}

function buildRows(slots: readonly Slot[]): Slot[][] {
  const rows: Slot[][] = [];
  let current: Slot[] = [];
  const close = () => {
    if (current.length > 0) rows.push(current);
    current = [];
  };
  for (const slot of slots) {
    if (slot.poidsBase === FULL_WIDTH) {
      close();
      rows.push([slot]);
      continue;
    }
    const overflows = weightOf(current) + slot.poidsBase > FULL_WIDTH;
    if (current.length > 0 && (overflows || current.length >= ROW_CAPACITY)) close();
    current.push(slot);
  }
  close();
  return rows;
}

/**
 * A row left with one narrow field looks like a gap: the field joins the row above when it fits
 * loosely, otherwise it takes the last field of the row above as company.
 */
function rebalance(rows: Slot[][]): Slot[][] {
  const result = rows.map((row) => [...row]);
  let index = 1;
  while (index < result.length) {
    const row = result[index] ?? [];
    const previous = result[index - 1] ?? [];
    const lonely = row[0];
    const previousFirst = previous[0];
    if (
      row.length === 1 &&
      lonely !== undefined &&
      lonely.poidsBase <= LONELY_WEIGHT &&
      previousFirst !== undefined &&
      previousFirst.poidsBase < FULL_WIDTH
    ) {
      if (previous.length < ROW_CAPACITY && weightOf(previous) + lonely.poidsBase <= MERGE_LIMIT) {
        previous.push(lonely);
        result.splice(index, 1);
        continue;
      }
      if (previous.length >= 2) {
        const moved = previous.pop();
        if (moved) row.unshift(moved);
      }
    }
    index += 1;
  }
  return result;
}

/** Layout entry of every given field, keyed by field key. */
export function planLayout(
  fields: readonly Pick<FieldDefinition, 'cle' | 'libelle' | 'type' | 'court' | 'options'>[],
): Map<string, LayoutEntry> {
  const slots = fields.map((field) => ({ cle: field.cle, ...widthProfile(field) }));
  const layout = new Map<string, LayoutEntry>();
  rebalance(buildRows(slots)).forEach((row, ligneIndex) => {
    const widths = rowWidths(row.map((slot) => slot.poidsBase));
    row.forEach((slot, position) => {
      layout.set(slot.cle, {
        profil: slot.profil,
        poidsBase: slot.poidsBase,
        pourcentage: widths[position] ?? 100,
        ligneIndex,
      });
    });
  });
  return layout;
}
