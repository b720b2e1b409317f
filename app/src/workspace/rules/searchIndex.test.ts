import { describe, expect, it, vi } from 'vitest';
import { PART_RECORDS, SearchIndex } from './searchIndex';
import type { Later } from './searchIndex';
import { matchesSearch, searchNeedle } from './search';

type Row = Record<string, unknown>;

// Texts where folding a whole part could differ from folding each record: a capital sigma at the edges
// of a record (lower-cased by its context), marks that canonical ordering moves, a dotted capital I
// that lower-cases into two characters, the separator and a line break inside a value.
const TEXTS = [
  'Société Étoile Import-Export',
  'ΟΔΟΣ',
  'Σοφία',
  'İstanbul',
  'a\u0323\u0301 e\u0301\u0323',
  'ligne 1\nligne 2',
  'avec\u0000nul',
  'Œuvre & Fils — IM4',
  '',
  'ǅemal',
  // Canonical ordering would swap these two marks, were they not in two values.
  'x\u1dc0',
];

/** The separator itself is stored only past the first part, so that both ways of folding a part run. */
function records(count: number, seed = 1): Row[] {
  return Array.from({ length: count }, (_unused, index) => ({
    id: `r-${index}`,
    nom: (TEXTS[(index * seed) % TEXTS.length] ?? '').replace(
      '\u0000',
      index < PART_RECORDS ? ' ' : '\u0000',
    ),
    suite: '\u0591y',
    montant: index % 7 === 0 ? undefined : index * 1_000,
    statut: index % 3 === 0 ? 'Dossier ouvert' : 'Validé',
    est_exemple: index % 5 === 0,
    notes: index % 4 === 0 ? { texte: TEXTS[index % TEXTS.length] } : null,
  }));
}

const NEEDLES = [
  'etoile',
  'οδος',
  'σ ',
  'ς ',
  'σοφια',
  'istanbul',
  'i\u0307stanbul',
  'a\u0323',
  'e\u0323',
  'ligne 1\nligne',
  'nul',
  'avec\u0000nul',
  // Would only be found across two records.
  'false\u0000',
  '\u0000r-',
  'œuvre & fils — im4',
  'dossier ouvert true',
  '1000 dossier',
  'undefined',
  'null',
  'dzemal',
  'ǆemal',
  'r-1',
  'x\u1dc0 \u0591y',
];

const plainMatches = (rows: readonly Row[], needle: string) =>
  rows.filter((record) => matchesSearch(record, needle));

describe('search index', () => {
  it.each(NEEDLES)('finds %j in exactly the records the plain search finds', (needle) => {
    const rows = records(PART_RECORDS * 2 + 37);
    const index = new SearchIndex(rows);
    const folded = searchNeedle(needle);
    expect(index.filter(rows, folded)).toEqual(plainMatches(rows, folded));
  });

  it('narrows a longer needle from the previous matches, and widens again', () => {
    const rows = records(PART_RECORDS + 500, 3);
    const index = new SearchIndex(rows);
    for (const needle of ['e', 'et', 'eto', 'etoile', 'etoiles', 'etoile', 'ε', 'dossier', 'r-12']) {
      expect(index.filter(rows, needle)).toEqual(plainMatches(rows, needle));
    }
  });

  it('an index for a changed list takes over the texts of the records it keeps', () => {
    const first = records(3 * PART_RECORDS);
    const previous = new SearchIndex(first);
    expect(previous.filter(first, 'etoile').length).toBeGreaterThan(0);

    const changed = { ...first[10]!, nom: 'Nouvelle étoile du Plateau' };
    const added = { id: 'nouveau', nom: 'Plateau' };
    const next = [added, changed, ...first.slice(0, 10), ...first.slice(12)];
    const needles = ['plateau', 'etoile', 'r-11 ', 'r-10 ', 'valide'];
    const expected = needles.map((needle) => plainMatches(next, needle));
    const spy = vi.spyOn(String.prototype, 'normalize');
    try {
      const index = new SearchIndex(next, previous);
      expect(needles.map((needle) => index.filter(next, needle))).toEqual(expected);
      // Only values of the two new records were folded.
      expect(spy.mock.contexts.map(String)).toContain('Nouvelle étoile du Plateau');
      expect(spy.mock.calls.length).toBeLessThanOrEqual(Object.keys(changed).length);
    } finally {
      spy.mockRestore();
    }
  });

  it('is built a part at a time while there is time, and the first search completes it', () => {
    const pending: ((hasTime: () => boolean) => void)[] = [];
    const later: Later = (work) => {
      pending.push(work);
      return () => pending.splice(pending.indexOf(work), 1);
    };
    const rows = records(3 * PART_RECORDS + 1);

    const cancelled = new SearchIndex(rows);
    cancelled.warm(later)();
    expect(pending).toEqual([]);

    const index = new SearchIndex(rows);
    index.warm(later);
    expect(index.complete).toBe(false);
    let budget = 1;
    pending.shift()!(() => budget-- > 0);
    expect(index.complete).toBe(false);
    expect(pending).toHaveLength(1);
    expect(index.filter(rows, 'etoile')).toEqual(plainMatches(rows, 'etoile'));
    expect(index.complete).toBe(true);
  });

  it("filters any list of its records in that list's order, with a further test, and others plainly", () => {
    const rows = records(PART_RECORDS + 10);
    const index = new SearchIndex(rows);
    const reversed = [...rows].reverse();
    const odd = (record: Row) => Number(String(record.id).slice(2)) % 2 === 1;
    expect(index.filter(reversed, 'etoile', odd)).toEqual(
      plainMatches(reversed, 'etoile').filter((record) => odd(record)),
    );
    const strangers = [{ nom: 'Étoile' }, { nom: 'Plateau' }, rows[0]!];
    expect(index.filter(strangers, 'etoile')).toEqual(plainMatches(strangers, 'etoile'));
  });
});
