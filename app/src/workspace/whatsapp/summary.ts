// The short text of one record sent through WhatsApp: a bold title line, then one line per filled field.

import { formatMoney, isAmountField } from '../../catalogue';
import type { ModuleDefinition, RecordValues } from '../../catalogue';
import { valueText } from '../rules/valueText';

export function recordSummary(
  module: ModuleDefinition,
  record: RecordValues,
  nomOrganisme: string,
  devise: string,
): string {
  const lines = [`*${nomOrganisme} — ${module.objetCentral}*`];
  for (const field of module.champs) {
    const value = record[field.cle];
    if (valueText(value).trim() === '') continue;
    const shown = isAmountField(field) ? formatMoney(value, devise) : valueText(value);
    lines.push(`- ${field.libelle} : ${shown}`);
  }
  return lines.join('\n');
}
