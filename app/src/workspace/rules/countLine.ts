import { isSample } from './kpis';

/** The line under the module's name from the visible count and whether they are all samples. */
export function countLineOf(count: number, onlySamples: boolean, peutEcrire: boolean): string {
  return (
    `${count} ${count >= 2 ? 'éléments' : 'élément'}` +
    (count > 0 && onlySamples ? ' (exemples)' : '') +
    (peutEcrire ? '' : ' · Lecture seule')
  );
}

/** The line under the module's name: count, samples-only mark, read-only mark. */
export function countLine(
  visible: readonly Readonly<Record<string, unknown>>[],
  peutEcrire: boolean,
): string {
  return countLineOf(visible.length, visible.every(isSample), peutEcrire);
}
