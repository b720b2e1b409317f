import { describe, expect, it } from 'vitest';
import type { RecordValues } from '../../catalogue';
import { STATUT_ENLEVE, franchiseAlerts } from './dashboardAlerts';
import { followedFranchiseAlerts } from './followedAlerts';
import { isCounted } from './counted';

const TODAY = '14/12/2026';
const TOMORROW = '15/12/2026';

type Row = RecordValues & { readonly id: string; readonly est_formation?: unknown };

const dossier = (id: string, values: Record<string, unknown>): Row => ({
  id,
  numero_dossier: `DOS-${id}`,
  importateur: `Client ${id}`,
  statut: 'Dossier ouvert',
  ...values,
});

/** Free time ending `offset` days from 14/12/2026 (within December 2026, or early January 2027). */
const around = (offset: number) => {
  const day = new Date(Date.UTC(2026, 11, 14 + offset));
  const two = (n: number) => String(n).padStart(2, '0');
  return `${two(day.getUTCDate())}/${two(day.getUTCMonth() + 1)}/${day.getUTCFullYear()}`;
};

/**
 * 300 files spread from ten days passed to ten days ahead, some cleared, some training records, some
 * without a date, and numbers shared by several files so that the id settles their order.
 */
const base: readonly Row[] = Array.from({ length: 300 }, (_unused, index) =>
  dossier(`d${index}`, {
    numero_dossier: `DOS-${index % 23}`,
    date_franchise: index % 17 === 0 ? undefined : around((index % 21) - 10),
    statut: index % 5 === 0 ? STATUT_ENLEVE : 'Dossier ouvert',
    ...(index % 11 === 0 ? { est_formation: true } : {}),
  }),
);

const plain = (rows: readonly Row[], aujourdhui: string) =>
  franchiseAlerts(rows.filter(isCounted), aujourdhui);

/** What a change list makes of a copy: removed ids left out, each change in place or at the end. */
function changed(rows: readonly Row[], changes: readonly Row[], removed: readonly string[] = []): Row[] {
  const next = rows.filter((row) => !removed.includes(row.id));
  for (const record of changes) {
    const at = next.findIndex((row) => row.id === record.id);
    if (at < 0) next.push(record);
    else next[at] = record;
  }
  return next;
}

const byId = (id: string): Row => {
  const row = base.find((candidate) => candidate.id === id);
  if (!row) throw new Error(`no ${id} in the fixture`);
  return row;
};
const listed = (rows: readonly Row[], aujourdhui = TODAY) =>
  followedFranchiseAlerts(rows, aujourdhui).map((alert) => alert.id);

describe('import files warnings followed across copies of the table', () => {
  it('start from the warnings of the whole table', () => {
    const first = followedFranchiseAlerts(base, TODAY);
    expect(first).toEqual(plain(base, TODAY));
    expect(first.length).toBeGreaterThan(100);
  });

  // d1 ends 9 days before today (listed), d3 7 days before, d31 today, d14 4 days ahead (not listed),
  // d31 is DOS-8, d5 is cleared, d11 is a training record, d17 has no date.
  it.each<[string, () => Row[]]>([
    ['a file added that is listed', () => changed(base, [dossier('nouveau', { date_franchise: TODAY })])],
    [
      'a file added that is not listed',
      () => changed(base, [dossier('loin', { date_franchise: around(9) })]),
    ],
    [
      'a file added with the number and day of another, ordered by id',
      () => changed(base, [dossier('d30-bis', { numero_dossier: 'DOS-8', date_franchise: TODAY })]),
    ],
    [
      'a file changed so that it enters',
      () => changed(base, [{ ...byId('d14'), date_franchise: around(3) }]),
    ],
    ['a file changed so that it leaves', () => changed(base, [{ ...byId('d1'), statut: STATUT_ENLEVE }])],
    ['a file moved within the list', () => changed(base, [{ ...byId('d31'), date_franchise: around(-20) }])],
    [
      'a file whose shown fields change',
      () => changed(base, [{ ...byId('d3'), importateur: 'Autre client' }]),
    ],
    ['a cleared file back in the port', () => changed(base, [{ ...byId('d5'), statut: 'Dossier ouvert' }])],
    ['a file turned into a training record', () => changed(base, [{ ...byId('d1'), est_formation: true }])],
    ['a training record counted again', () => changed(base, [{ ...byId('d11'), est_formation: false }])],
    ['a file given its first date', () => changed(base, [{ ...byId('d17'), date_franchise: TODAY }])],
    ['a listed file removed', () => changed(base, [], ['d1'])],
    ['a file near the end removed, the files after it moving up', () => changed(base, [], ['d285'])],
    [
      'files removed and others added',
      () => changed(base, [dossier('x', { date_franchise: around(-1) })], ['d3', 'd31']),
    ],
    [
      'every file changed at once',
      () =>
        changed(
          base,
          base.map((row) => ({ ...row, date_franchise: around(2) })),
        ),
    ],
    [
      'every file removed',
      () =>
        changed(
          base,
          [],
          base.map((row) => row.id),
        ),
    ],
  ])('equal the whole computation after %s', (_case, next) => {
    followedFranchiseAlerts(base, TODAY);
    const rows = next();
    expect(followedFranchiseAlerts(rows, TODAY)).toEqual(plain(rows, TODAY));
  });

  it('follow a chain of changes, each from the copy before', () => {
    let rows: readonly Row[] = base;
    const steps: ((rows: readonly Row[]) => Row[])[] = [
      (held) => changed(held, [dossier('n1', { date_franchise: around(1) })]),
      (held) => changed(held, [{ ...byId('d14'), date_franchise: around(-2) }], ['d1']),
      (held) => changed(held, [{ ...byId('d14'), date_franchise: around(8) }]),
      (held) => changed(held, [dossier('n1', { date_franchise: around(1), statut: STATUT_ENLEVE })]),
    ];
    for (const step of steps) {
      rows = step(rows);
      expect(listed(rows)).toEqual(plain(rows, TODAY).map((alert) => alert.id));
    }
  });

  it('count the days again when the day changes, for the same copy and for the next', () => {
    followedFranchiseAlerts(base, TODAY);
    expect(followedFranchiseAlerts(base, TOMORROW)).toEqual(plain(base, TOMORROW));
    // d14 ends 4 days ahead of today: only listed from tomorrow on.
    expect(listed(base, TODAY)).not.toContain('d14');
    expect(listed(base, TOMORROW)).toContain('d14');
    const next = changed(base, [{ ...byId('d1'), statut: STATUT_ENLEVE }]);
    expect(followedFranchiseAlerts(next, TOMORROW)).toEqual(plain(next, TOMORROW));
    expect(followedFranchiseAlerts(next, '')).toEqual([]);
  });

  it('keep no result of a record object that was replaced, even with the same id in the same place', () => {
    const before = followedFranchiseAlerts(base, TODAY);
    const replaced = base.map((row) =>
      row.id === 'd31'
        ? { ...row, date_franchise: around(30) }
        : row.id === 'd14'
          ? { ...row, date_franchise: TODAY }
          : row,
    );
    const after = followedFranchiseAlerts(replaced, TODAY);
    expect(after).toEqual(plain(replaced, TODAY));
    expect(after.map((alert) => alert.id)).not.toContain('d31');
    expect(after.map((alert) => alert.id)).toContain('d14');
    expect(before.map((alert) => alert.id)).toContain('d31');
  });

  it('stay right when another table was followed in between', () => {
    const other = [
      dossier('autre-1', { date_franchise: TODAY }),
      dossier('autre-2', { date_franchise: around(-3) }),
    ];
    followedFranchiseAlerts(base, TODAY);
    expect(followedFranchiseAlerts(other, TODAY)).toEqual(plain(other, TODAY));
    const next = changed(base, [dossier('nouveau', { date_franchise: around(-1) })]);
    expect(followedFranchiseAlerts(next, TODAY)).toEqual(plain(next, TODAY));
    expect(followedFranchiseAlerts(other, TODAY)).toEqual(plain(other, TODAY));
  });
});
