// The search texts of a whole table kept compactly: the folded texts of a few thousand records joined
// into one string per part, with the offset of each record, searched with `indexOf`. One string object
// per record costs more memory than the text itself and keeps the collector busy; a scan over long
// strings answers a keystroke over a hundred thousand records within a frame.

import { foldText, matchesSearch } from './search';
import { valueText } from './valueText';

type Row = Readonly<Record<string, unknown>>;

/** Records per part: folding one part is a short piece of work of its own. */
export const PART_RECORDS = 2_000;

// Ends each record's text in a part: an occurrence that reaches it runs past its record (see `scanPart`).
const END = '\u0000';

// Printable ASCII only: folding it is lower-casing it.
const PLAIN = /^[ -~]*$/;
/** Beyond this many distinct folded values, the cache starts again: unique texts would only fill it. */
const FOLDED_VALUES = 20_000;

/**
 * Folds the texts of a record's values one by one and joins them with single spaces: the same text as
 * folding the joined text, since a space is a starter, neither cased nor case-ignorable, so that neither
 * canonical ordering nor lower-casing looks across it. Values repeat from record to record (statuses,
 * names, kinds), so each distinct one is folded once.
 */
function valueFolder(): (record: Row) => string {
  const folded = new Map<string, string>();
  const fold = (text: string) => {
    if (PLAIN.test(text)) return text.toLowerCase();
    let result = folded.get(text);
    if (result === undefined) {
      if (folded.size >= FOLDED_VALUES) folded.clear();
      result = foldText(text);
      folded.set(text, result);
    }
    return result;
  };
  return (record) =>
    Object.values(record)
      .map((value) => fold(valueText(value)))
      .join(' ');
}

interface Part {
  readonly text: string;
  /** Offset of each record's text, then the length of the whole text. */
  readonly starts: Uint32Array;
  /** Slot of the part's first record. */
  readonly first: number;
}

function foldRecords(records: readonly Row[], fold: (record: Row) => string): Omit<Part, 'first'> {
  const starts = new Uint32Array(records.length + 1);
  const texts: string[] = [];
  let offset = 0;
  records.forEach((record, index) => {
    const text = fold(record) + END;
    starts[index] = offset;
    offset += text.length;
    texts.push(text);
  });
  starts[records.length] = offset;
  return { text: texts.join(''), starts };
}

/**
 * Marks in `hits`, by slot, the records of the part whose text contains `needle`, among the records
 * `candidates` marks when it is given. Each `indexOf` goes straight to the next occurrence; an
 * occurrence that runs past its record's end is no match, and neither is a later one in that record.
 */
function scanPart(part: Part, needle: string, hits: Uint8Array, candidates?: Uint8Array): void {
  const { text, starts, first } = part;
  const count = starts.length - 1;
  const candidate = (record: number) => candidates === undefined || candidates[first + record] === 1;
  let record = 0;
  while (record < count && !candidate(record)) record += 1;
  while (record < count) {
    const at = text.indexOf(needle, starts[record]);
    if (at < 0) return;
    while (starts[record + 1]! <= at) record += 1;
    // The record's own text ends just before its separator.
    if (candidate(record) && at + needle.length < starts[record + 1]!) hits[first + record] = 1;
    record += 1;
    while (record < count && !candidate(record)) record += 1;
  }
}

/** Runs `work` later, telling it whether it may go on working. Returns a cancel. */
export type Later = (work: (hasTime: () => boolean) => void) => () => void;

/** While the page is idle where the browser says so, else in short slices shortly after the current work. */
export const whenIdle: Later = (work) => {
  if (typeof requestIdleCallback === 'function') {
    const handle = requestIdleCallback((deadline) => work(() => deadline.timeRemaining() > 1));
    return () => cancelIdleCallback(handle);
  }
  const handle = setTimeout(() => {
    const until = performance.now() + 8;
    work(() => performance.now() < until);
  }, 16);
  return () => clearTimeout(handle);
};

/**
 * The search texts of one list of records. Built a part at a time (`warm`) or at the first search,
 * whichever comes first; an index made for records that replace others takes over the parts of the
 * records it shares with them, so a reload after a save folds only what changed.
 */
export class SearchIndex<T extends Row> {
  readonly records: readonly T[];
  private readonly parts: Part[];
  private readonly slots = new Map<T, number>();
  private slotCount: number;
  /** Records before this position have a slot. */
  private done = 0;
  /** Until this index is complete: an index is never kept alive by the ones made after it. */
  private previous: SearchIndex<T> | undefined;
  private last: { readonly needle: string; readonly hits: Uint8Array } | undefined;
  /** Lists are sorted copies made once per sort: their slots are looked up once, not per keystroke. */
  private readonly slotLists = new WeakMap<readonly T[], Int32Array>();
  /** While the index is being built. */
  private fold: ((record: Row) => string) | undefined;

  constructor(records: readonly T[], previous?: SearchIndex<T>) {
    this.records = records;
    // Parts whose records are mostly gone would cost more to scan than folding afresh.
    const reusable = previous !== undefined && previous.slotCount <= 2 * records.length + PART_RECORDS;
    this.previous = reusable ? previous : undefined;
    this.parts = reusable ? [...previous.parts] : [];
    this.slotCount = reusable ? previous.slotCount : 0;
  }

  /** Whether every record's text is in the index. */
  get complete(): boolean {
    return this.done === this.records.length;
  }

  /** Gives slots to the next records: taken over from the previous index, else folded in a new part. */
  private step(): void {
    const fresh: T[] = [];
    while (this.done < this.records.length && fresh.length < PART_RECORDS) {
      const record = this.records[this.done]!;
      const kept = this.previous?.slots.get(record);
      if (kept === undefined) fresh.push(record);
      else this.slots.set(record, kept);
      this.done += 1;
    }
    if (fresh.length > 0) this.addPart(fresh);
    if (this.complete) {
      this.previous = undefined;
      this.fold = undefined;
    }
  }

  private addPart(fresh: readonly T[]): void {
    this.fold ??= valueFolder();
    const { text, starts } = foldRecords(fresh, this.fold);
    const first = this.slotCount;
    this.parts.push({ text, starts, first });
    fresh.forEach((record, offset) => this.slots.set(record, first + offset));
    this.slotCount += fresh.length;
  }

  /**
   * Builds the index a part at a time while `later` gives time, so that neither the opening of a large
   * module nor its first keystroke pays for all of it. Returns a cancel.
   */
  warm(later: Later = whenIdle): () => void {
    let cancel = () => {};
    const work = (hasTime: () => boolean) => {
      do this.step();
      while (!this.complete && hasTime());
      if (!this.complete) cancel = later(work);
    };
    if (!this.complete) cancel = later(work);
    return () => cancel();
  }

  private finish(): void {
    while (!this.complete) this.step();
  }

  private hitsOf(needle: string): Uint8Array {
    const last = this.last;
    if (last?.needle === needle) return last.hits;
    // A text holding the new needle holds the previous one: only the previous matches need a look.
    const candidates = last !== undefined && needle.includes(last.needle) ? last.hits : undefined;
    const hits = new Uint8Array(this.slotCount);
    for (const part of this.parts) scanPart(part, needle, hits, candidates);
    this.last = { needle, hits };
    return hits;
  }

  /** The slot of each record of a list, in its order, -1 for a record the index was not made for. */
  private slotsOf(list: readonly T[]): Int32Array {
    let slots = this.slotLists.get(list);
    if (!slots) {
      slots = Int32Array.from(list, (record) => this.slots.get(record) ?? -1);
      this.slotLists.set(list, slots);
    }
    return slots;
  }

  /**
   * The records of `list` (these records in any order, such as a sorted copy) that `keep` keeps and
   * whose text holds the folded, trimmed, non-empty `needle`, in the list's order.
   */
  filter(list: readonly T[], needle: string, keep: (record: T) => boolean = () => true): T[] {
    this.finish();
    const hits = this.hitsOf(needle);
    const slots = this.slotsOf(list);
    const found: T[] = [];
    for (let position = 0; position < list.length; position += 1) {
      const record = list[position]!;
      const slot = slots[position]!;
      const holds = slot < 0 ? matchesSearch(record, needle) : hits[slot] === 1;
      if (holds && keep(record)) found.push(record);
    }
    return found;
  }
}
