import { describe, expect, it } from 'vitest';
import { computeCalculatedFields, findModule, readNumber, type RecordValues } from './index';

function samplesOf(id: string): RecordValues[] {
  const module = findModule(id);
  return module.exemples.map((sample) => computeCalculatedFields(module, sample));
}

function kpiValues(id: string, records: readonly RecordValues[]): number[] {
  return findModule(id).indicateurs.map((kpi) => kpi.formule(records));
}

function calculate(id: string, cle: string, valeurs: RecordValues): unknown {
  return computeCalculatedFields(findModule(id), valeurs)[cle];
}

describe('reading a value as a number', () => {
  it.each([
    [12, 12],
    [-3.5, -3.5],
    [' 12.5 ', 12.5],
    ['-4', -4],
    ['.5', 0.5],
    ['', 0],
    ['   ', 0],
    [undefined, 0],
    [null, 0],
    [true, 0],
    ['abc', 0],
    ['12,5', 0],
    ['1 000', 0],
    ['0x10', 0],
    ['1e3', 0],
    [Number.NaN, 0],
    [Number.POSITIVE_INFINITY, 0],
  ])('%s reads as %d', (value, expected) => {
    expect(readNumber(value)).toBe(expected);
  });
});

describe('KPIs over exactly the samples', () => {
  it.each([
    ['module1', [25150000, 1, 3]],
    ['module2', [125000, 3, 3]],
    ['module3', [5045000, 950000, 2, 3]],
    ['module4', [1, 3]],
    ['module5', [1595000, 1130000, 465000, 3]],
  ])('%s reads %j', (id, expected) => {
    expect(kpiValues(id, samplesOf(id))).toEqual(expected);
  });
});

describe('KPI status tests', () => {
  it('leaves "Annulée" records out of every sum but counts them in the totals', () => {
    const cancel = (record: RecordValues) => ({ ...record, statut: 'Annulée' });
    const [file1, ...files] = samplesOf('module1');
    expect(kpiValues('module1', [cancel(file1!), ...files])).toEqual([6650000, 1, 3]);

    const [invoice1, ...invoices] = samplesOf('module3');
    expect(kpiValues('module3', [cancel(invoice1!), ...invoices])).toEqual([1595000, 0, 2, 3]);

    const [entry, ...exits] = samplesOf('module5');
    expect(kpiValues('module5', [cancel(entry!), ...exits])).toEqual([0, 1130000, -1130000, 2]);
  });

  it('compares the status exactly: case and accents count, a missing status is never excluded', () => {
    const [file1, file2, file3] = samplesOf('module1');
    const records = [
      { ...file1, statut: 'annulée' },
      { ...file2, statut: 'Annulee' },
      { ...file3, statut: undefined },
    ];
    expect(kpiValues('module1', records)).toEqual([25150000, 0, 3]);
  });

  it('averages the HAD margin over non-archived scales, clamping negative margins to 0', () => {
    const [scale1, scale2, scale3] = samplesOf('module2');
    const loss = { ...scale3, cout_revient: 90000, prix_unitaire: 65000 };
    const archived = { ...scale2, statut: 'Archivé' };
    expect(kpiValues('module2', [scale1!, loss])).toEqual([107500, 2, 2]);
    expect(kpiValues('module2', [scale1!, archived, loss])).toEqual([107500, 2, 3]);
    expect(kpiValues('module2', [archived])).toEqual([0, 0, 1]);
    expect(kpiValues('module2', [])).toEqual([0, 0, 0]);
  });

  it('reads the margin from its operands, never from the stored margin', () => {
    const [scale1] = samplesOf('module2');
    expect(kpiValues('module2', [{ ...scale1, marge_unitaire: 999 }])[0]).toBe(215000);
  });

  it('rounds the average margin to the nearest unit, halves upward', () => {
    const scale = (prix: number) => ({ prix_unitaire: prix, cout_revient: 0, statut: 'Barème actif' });
    expect(kpiValues('module2', [scale(1), scale(2)])[0]).toBe(2);
    expect(kpiValues('module2', [scale(1), scale(1), scale(2)])[0]).toBe(1);
  });

  it('counts missing or empty amounts as 0 in sums', () => {
    const records = [{ statut: 'Validé', montant_entree: '', montant_sortie: '250' }, { statut: 'Validé' }];
    expect(kpiValues('module5', records)).toEqual([0, 250, -250, 2]);
  });
});

describe('calculated fields', () => {
  it.each([
    ['module2', 'marge_unitaire', { prix_unitaire: 350000, cout_revient: 135000 }, 215000],
    ['module2', 'marge_unitaire', { prix_unitaire: 100, cout_revient: 250 }, 0],
    ['module2', 'marge_unitaire', { prix_unitaire: ' 80.5 ', cout_revient: 'n/a' }, 80.5],
    ['module3', 'montant_total', { quantite: 3, prix_unitaire: 1500 }, 4500],
    ['module3', 'montant_total', { quantite: -2, prix_unitaire: 1500 }, 0],
    ['module3', 'montant_total', { quantite: '', prix_unitaire: 1500 }, 0],
    ['module3', 'reste_a_payer', { quantite: 2, prix_unitaire: 1000, montant_verse: 500 }, 1500],
    ['module3', 'reste_a_payer', { quantite: 1, prix_unitaire: 1000, montant_verse: 1800 }, 0],
    ['module3', 'reste_a_payer', { quantite: -1, prix_unitaire: 1000, montant_verse: 500 }, 0],
  ])('%s %s of %j is %d', (id, cle, valeurs, expected) => {
    expect(calculate(id, cle, valeurs)).toBe(expected);
  });

  it('keeps the other values and their order when computing', () => {
    const module = findModule('module3');
    const computed = computeCalculatedFields(module, { extra: 'x', quantite: 2, prix_unitaire: 10 });
    expect(Object.keys(computed)).toEqual([
      'extra',
      'quantite',
      'prix_unitaire',
      'montant_total',
      'reste_a_payer',
    ]);
    expect(computed.extra).toBe('x');
  });
});
