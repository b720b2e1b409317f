import { formatMoney, isAmountField, statusColour } from '../../catalogue';
import type { FieldDefinition } from '../../catalogue';
import { valueText } from '../rules/valueText';

export function StatusBadge({ value, petit = false }: { value: unknown; petit?: boolean }) {
  const text = valueText(value);
  if (text === '') return null;
  return (
    <span className={`korvel-badge korvel-badge-${statusColour(text)}${petit ? ' korvel-badge-petit' : ''}`}>
      {text}
    </span>
  );
}

export function SampleBadge({ court = false }: { court?: boolean }) {
  return (
    <span className="korvel-badge korvel-badge-gris korvel-badge-exemple">{court ? 'EX' : 'EXEMPLE'}</span>
  );
}

/** A value as lists and the record view show it: status badge, money format, or text. */
export function FieldValue({
  field,
  value,
  devise,
}: {
  field: FieldDefinition | undefined;
  value: unknown;
  devise: string;
}) {
  if (field?.type === 'statut') return <StatusBadge value={value} />;
  if (field && isAmountField(field)) return <>{formatMoney(value, devise)}</>;
  return <>{valueText(value)}</>;
}

/** Tooltip of a cell whose text may be cut: the full text; badges and amounts are never cut. */
export function cellTitle(field: FieldDefinition | undefined, value: unknown): string | undefined {
  if (field?.type === 'statut' || (field && isAmountField(field))) return undefined;
  return valueText(value) || undefined;
}

export function Spacer({ height, colonnes }: { height: number; colonnes: number }) {
  if (height <= 0) return null;
  return (
    <tr className="korvel-ligne-espace" aria-hidden="true" style={{ height }}>
      <td colSpan={colonnes} />
    </tr>
  );
}
