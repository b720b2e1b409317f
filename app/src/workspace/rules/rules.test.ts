import { describe, expect, it } from 'vitest';
import { findModule } from '../../catalogue';
import { realRecord, sampleRecords } from '../testing';
import { countLine } from './countLine';
import { kpiCards, kpiRecords } from './kpis';
import { columnTotal } from './phoneTotals';
import { foldText, matchesSearch, searchNeedle } from './search';
import { allSelected, toggleAll, toggleId } from './selection';
import { sortRecords, toggleSort } from './sort';
import { ALL_STATUSES, filterRecords, keepingSameList } from './visibleList';

const module1 = findModule('module1');
const module2 = findModule('module2');

const visible = (
  moduleId: string,
  records: readonly Record<string, unknown>[],
  filtre: string,
  recherche: string,
) => {
  const module = findModule(moduleId);
  return filterRecords(module, records, filtre, recherche);
};

describe('search', () => {
  const samples = sampleRecords('module1', '2026-12-13T09:30:00.000Z');

  it.each([
    ['etoile', ['ex-module1-1']],
    ['  ÉTOILE import  ', ['ex-module1-1']],
    ['18 500 000', []],
    ['18500000', ['ex-module1-1']],
    ['2026-12-13', ['ex-module1-1', 'ex-module1-2', 'ex-module1-3']],
    ['true', ['ex-module1-1', 'ex-module1-2', 'ex-module1-3']],
    ['op-ex-module1-3', ['ex-module1-3']],
    ['', ['ex-module1-1', 'ex-module1-2', 'ex-module1-3']],
  ])('%j finds %j', (recherche, ids) => {
    expect(visible('module1', samples, ALL_STATUSES, recherche).map((record) => record.id)).toEqual(ids);
  });

  it('folds accents and case on both sides', () => {
    expect(foldText('Société Étoile Ça')).toBe('societe etoile ca');
    expect(searchNeedle(' ÉLECTRO ')).toBe('electro');
    expect(matchesSearch({ nom: 'Électroménager' }, 'electro')).toBe(true);
    expect(matchesSearch({ nom: undefined, n: 0 }, 'undefined')).toBe(false);
  });
});

describe('the visible list between keystrokes', () => {
  it('stays the same list while it holds the same records in the same order', () => {
    const records = sampleRecords('module1', '2026-12-13T09:30:00.000Z');
    const keep = keepingSameList<Record<string, unknown>>();
    const first = keep(visible('module1', records, ALL_STATUSES, 'e'));
    expect(keep(visible('module1', records, ALL_STATUSES, 'ex'))).toBe(first);
    const fewer = keep(visible('module1', records, ALL_STATUSES, 'etoile'));
    expect(fewer).toHaveLength(1);
    expect(keep([...fewer])).toBe(fewer);
    const reversed = keep([...records].reverse());
    expect(reversed).not.toBe(first);
    expect(reversed.map((record) => record.id)).toEqual(['ex-module1-3', 'ex-module1-2', 'ex-module1-1']);
  });
});

describe('status filter', () => {
  it('keeps exact status matches and drives the KPIs', () => {
    const filtered = visible('module1', sampleRecords('module1'), 'BAE obtenu & Enlevé', '');
    expect(filtered.map((record) => record.id)).toEqual(['ex-module1-3']);
    const total = kpiCards(module1, filtered, 'FCFA').find(
      (card) => card.libelle === 'Total dossiers transit',
    );
    expect(total?.valeur).toBe('1');
  });

  it('combines with the search', () => {
    expect(visible('module1', sampleRecords('module1'), 'BAE obtenu & Enlevé', 'etoile')).toEqual([]);
    expect(visible('module1', sampleRecords('module1'), 'bae obtenu & enlevé', '')).toEqual([]);
  });
});

describe('sort', () => {
  const ids = (records: readonly Record<string, unknown>[]) => records.map((record) => record.id);

  it.each([
    ['ascending', 'asc', [45000, 115000, 215000]],
    ['descending', 'desc', [215000, 115000, 45000]],
  ] as const)('sorts a calculated field that is not an amount by its value, %s', (_sens, sens, marges) => {
    const sorted = sortRecords(module2, sampleRecords('module2'), 'marge_unitaire', sens);
    expect(sorted.map((record) => record.marge_unitaire)).toEqual(marges);
  });

  it('reads a calculated value kept as text as its number, a missing one as 0', () => {
    const records = [
      realRecord('texte', '3', { marge_unitaire: '9000' }),
      realRecord('absent', '2', {}),
      realRecord('nombre', '1', { marge_unitaire: 10000 }),
    ];
    expect(ids(sortRecords(module2, records, 'marge_unitaire', 'asc'))).toEqual([
      'absent',
      'texte',
      'nombre',
    ]);
  });

  it('sorts amounts numerically, missing as 0', () => {
    const records = [
      realRecord('a', '3', { valeur_caf: 900 }),
      realRecord('b', '2', { valeur_caf: '10000' }),
      realRecord('c', '1', {}),
    ];
    expect(ids(sortRecords(module1, records, 'valeur_caf', 'asc'))).toEqual(['c', 'a', 'b']);
    expect(ids(sortRecords(module1, records, 'valeur_caf', 'desc'))).toEqual(['b', 'a', 'c']);
  });

  it('sorts dates as AAAA-MM-JJ and other date values as they are', () => {
    const records = [
      realRecord('dec', '3', { date_arrivee: '05/12/2026' }),
      realRecord('nov', '2', { date_arrivee: '27/11/2026' }),
      realRecord('jan', '1', { date_arrivee: '01/01/2027' }),
    ];
    expect(ids(sortRecords(module1, records, 'date_arrivee', 'asc'))).toEqual(['nov', 'dec', 'jan']);
  });

  it('keeps the base order among equal values in both directions', () => {
    const records = [
      realRecord('newest', '2026-12-03', { type_envoi: 'B' }),
      realRecord('middle', '2026-12-02', { type_envoi: 'A' }),
      realRecord('oldest', '2026-12-01', { type_envoi: 'B' }),
    ];
    expect(ids(sortRecords(module1, records, 'type_envoi', 'asc'))).toEqual(['middle', 'newest', 'oldest']);
    expect(ids(sortRecords(module1, records, 'type_envoi', 'desc'))).toEqual(['newest', 'oldest', 'middle']);
  });

  it('uses French collation for text and for unknown columns', () => {
    const records = [
      realRecord('z', '3', { importateur: 'zèbre', inconnu: 'b' }),
      realRecord('e', '2', { importateur: 'Étoile', inconnu: 'a' }),
      realRecord('a', '1', { importateur: 'abeille', inconnu: 'C' }),
    ];
    expect(ids(sortRecords(module1, records, 'importateur', 'asc'))).toEqual(['a', 'e', 'z']);
    expect(ids(sortRecords(module1, records, 'inconnu', 'asc'))).toEqual(['e', 'z', 'a']);
  });

  it('leaves the list alone without a sort column', () => {
    const records = sampleRecords('module1');
    expect(sortRecords(module1, records, null, 'desc')).toBe(records);
  });

  it('toggles the direction on the same column and starts another ascending', () => {
    const first = toggleSort({ colonne: 'date_arrivee', sens: 'desc' }, 'date_arrivee');
    expect(first).toEqual({ colonne: 'date_arrivee', sens: 'asc' });
    expect(toggleSort(first, 'date_arrivee')).toEqual({ colonne: 'date_arrivee', sens: 'desc' });
    expect(toggleSort({ colonne: 'date_arrivee', sens: 'desc' }, 'importateur')).toEqual({
      colonne: 'importateur',
      sens: 'asc',
    });
  });
});

describe('KPI cards and the count line', () => {
  const samples = sampleRecords('module1');
  const real = realRecord('r1', '2026-12-13', { valeur_caf: 1000, statut: 'Dossier ouvert' });

  it('uses the samples while only samples are visible, and leaves them out once a real record is', () => {
    expect(kpiRecords(samples)).toEqual(samples);
    expect(kpiRecords([...samples, real])).toEqual([real]);
    expect(kpiRecords([])).toEqual([]);
  });

  it('formats amounts with the currency label', () => {
    const cards = kpiCards(module1, samples, 'XAF');
    expect(cards.length).toBe(module1.indicateurs.length);
    const amount = cards.find((_card, index) => module1.indicateurs[index]?.estMontant);
    expect(amount?.valeur).toMatch(/^\d[\d ]* XAF$/);
  });

  it.each([
    [[], true, '0 élément'],
    [[realRecord('a', '1')], true, '1 élément'],
    [sampleRecords('module1'), true, '3 éléments (exemples)'],
    [[...sampleRecords('module1'), realRecord('a', '1')], false, '4 éléments · Lecture seule'],
    [[], false, '0 élément · Lecture seule'],
  ])('count line %#', (records, peutEcrire, expected) => {
    expect(countLine(records, peutEcrire)).toBe(expected);
  });
});

describe('selection', () => {
  it('header checkbox selects all visible rows, then empties the selection', () => {
    expect(toggleAll(['hidden'], ['a', 'b'])).toEqual(['a', 'b']);
    expect(toggleAll(['a', 'b'], ['a', 'b'])).toEqual([]);
    expect(allSelected([], 0)).toBe(false);
  });

  it('a selection kept across a search may hold rows no longer visible', () => {
    const selection = ['a', 'b', 'c'];
    expect(allSelected(selection, 1)).toBe(false);
    expect(toggleAll(selection, ['a'])).toEqual(['a']);
    expect(toggleId(toggleId(selection, 'b'), 'd')).toEqual(['a', 'c', 'd']);
  });
});

describe('phone total row', () => {
  it('sums numbers and numeric texts, skips the rest, rounds to two decimals', () => {
    const records = [{ m: 10.005 }, { m: '20' }, { m: 'abc' }, { m: '' }, {}, { m: 0.1 }, { m: 0.2 }];
    expect(columnTotal(records, 'm')).toBe(30.31);
  });
});
