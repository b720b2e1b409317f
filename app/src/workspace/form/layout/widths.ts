// Turns the weights of one row into whole percentages that add up to 100, so that a row always fills
// the form's width exactly.

const MIN_WIDTH = 10;

function evenSplit(count: number): number[] {
  const each = Math.floor(100 / count);
  return Array.from({ length: count }, (_, index) => (index === 0 ? 100 - each * (count - 1) : each));
}

function handOutMissing(widths: number[], shares: readonly number[], weights: readonly number[]) {
  const order = widths
    .map((_, index) => index)
    .sort((a, b) => {
      const fraction = (i: number) => (shares[i] ?? 0) - Math.floor(shares[i] ?? 0);
      return fraction(b) - fraction(a) || (weights[b] ?? 0) - (weights[a] ?? 0) || a - b;
    });
  let missing = 100 - widths.reduce((sum, width) => sum + width, 0);
  for (let step = 0; missing > 0; step += 1) {
    const index = order[step % order.length] ?? 0;
    widths[index] = (widths[index] ?? 0) + 1;
    missing -= 1;
  }
}

function takeBackExcess(widths: number[]) {
  const order = widths.map((_, index) => index).sort((a, b) => (widths[b] ?? 0) - (widths[a] ?? 0) || a - b);
  let excess = widths.reduce((sum, width) => sum + width, 0) - 100;
  for (let step = 0; excess > 0 && step < 4 * widths.length; step += 1) {
    const index = order[step % order.length] ?? 0;
    if ((widths[index] ?? 0) > MIN_WIDTH) {
      widths[index] = (widths[index] ?? 0) - 1;
      excess -= 1;
    }
  }
}

/** Percentages of the fields of one row, in row order. */
export function rowWidths(weights: readonly number[]): number[] {
  const count = weights.length;
  if (count === 0) return [];
  if (count === 1) return [100];
  const total = weights.reduce((sum, weight) => sum + weight, 0);
  if (total <= 0) return evenSplit(count);
  if (total === 100) return [...weights];
  const shares = weights.map((weight) => (weight / total) * 100);
  const widths = shares.map((share) => Math.max(MIN_WIDTH, Math.floor(share)));
  const sum = widths.reduce((acc, width) => acc + width, 0);
  if (sum < 100) handOutMissing(widths, shares, weights);
  else if (sum > 100) takeBackExcess(widths);
  return widths;
}
