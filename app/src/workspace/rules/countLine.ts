import { isSample } from './kpis';

/** The line under the module's name: count, samples-only mark, read-only mark. */
export function countLine(
  visible: readonly Readonly<Record<string, unknown>>[],
  peutEcrire: boolean,
): string {
  const count = visible.length;
  const onlySamples = count > 0 && visible.every(isSample);
  return (
    `${count} ${count >= 2 ? 'éléments' : 'élément'}` +
    (onlySamples ? ' (exemples)' : '') +
    (peutEcrire ? '' : ' · Lecture seule')
  );
}
