// Sorting a large list in several short tasks instead of one long one: runs sorted one per task, then
// merged a round per task. A stable merge of runs that hold consecutive stretches of the list gives
// exactly what one stable sort of the whole list gives, whenever the comparison is a consistent order.

/** Lets the page paint and answer between two pieces of work. */
export type Pause = () => Promise<void>;

function mergeTwo<T>(left: readonly T[], right: readonly T[], compare: (a: T, b: T) => number): T[] {
  const merged: T[] = [];
  let i = 0;
  let j = 0;
  while (i < left.length && j < right.length) {
    // Ties take the left run first: it comes earlier in the list.
    if (compare(right[j]!, left[i]!) < 0) merged.push(right[j++]!);
    else merged.push(left[i++]!);
  }
  while (i < left.length) merged.push(left[i++]!);
  while (j < right.length) merged.push(right[j++]!);
  return merged;
}

/** Merges sorted runs, given in list order, a round of pairs per task. */
export async function mergeRuns<T>(
  runs: readonly (readonly T[])[],
  compare: (a: T, b: T) => number,
  pause: Pause,
): Promise<T[]> {
  let current = runs;
  while (current.length > 1) {
    await pause();
    const next: (readonly T[])[] = [];
    for (let index = 0; index < current.length; index += 2) {
      const right = current[index + 1];
      next.push(right ? mergeTwo(current[index]!, right, compare) : current[index]!);
    }
    current = next;
  }
  return [...(current[0] ?? [])];
}
