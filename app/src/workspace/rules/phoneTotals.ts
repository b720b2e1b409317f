// Sums of the phone list's footer row. Values that do not read as numbers are skipped rather than
// counted as zero, so a damaged value cannot pass for a real one.

type Row = Readonly<Record<string, unknown>>;

function summable(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value !== 'string' || value.trim() === '') return undefined;
  const number = Number(value.trim());
  return Number.isFinite(number) ? number : undefined;
}

export function columnTotal(records: readonly Row[], cle: string): number {
  const sum = records.reduce((total, record) => total + (summable(record[cle]) ?? 0), 0);
  return Math.round(sum * 100) / 100;
}
