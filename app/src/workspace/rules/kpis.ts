// Key figures over the visible records. Samples only count while nothing else is visible, so that a
// fresh installation shows meaningful figures and real work is never mixed with examples.

import { formatMoney } from '../../catalogue';
import type { ModuleDefinition } from '../../catalogue';

type Row = Readonly<Record<string, unknown>>;

export interface KpiCard {
  readonly libelle: string;
  readonly valeur: string;
}

export function isSample(record: Row): boolean {
  return record.est_exemple === true;
}

export function kpiRecords<T extends Row>(visible: readonly T[]): readonly T[] {
  // Most lists hold no sample: no copy of a large list on each keystroke.
  if (!visible.some(isSample)) return visible;
  const real = visible.filter((record) => !isSample(record));
  return real.length > 0 ? real : visible;
}

export function kpiCards(module: ModuleDefinition, visible: readonly Row[], devise: string): KpiCard[] {
  const records = kpiRecords(visible);
  return module.indicateurs.map((kpi) => {
    const value = kpi.formule(records);
    const valeur = kpi.estMontant
      ? formatMoney(value, devise)
      : kpi.unite
        ? `${value} ${kpi.unite}`
        : String(value);
    return { libelle: kpi.libelle, valeur };
  });
}
