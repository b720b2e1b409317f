// The input of one field of the record form, chosen by the field's type.

import { formatMoney } from '../../../catalogue';
import type { FieldDefinition } from '../../../catalogue';
import { isTelephoneKey } from '../layout/presentation';
import { isNumberType } from '../values/numberText';
import { NumberInput } from './NumberInput';
import { ReferenceInput } from './ReferenceInput';
import type { ReferenceCreation } from './ReferenceInput';

export const EMPTY_CHOICE = 'Sélectionner...';

interface FieldWidgetProps {
  readonly moduleId: string;
  readonly field: FieldDefinition;
  readonly valeur: unknown;
  readonly onValeur: (valeur: unknown) => void;
  readonly placeholder: string;
  readonly devise: string;
  readonly invalide: boolean;
  readonly suggestions: readonly string[];
  readonly creation: ReferenceCreation | undefined;
}

export function textOf(valeur: unknown): string {
  return valeur === undefined || valeur === null ? '' : String(valeur);
}

/** The field's options, plus a stored value that is no longer one of them so that it is not lost. */
export function choicesOf(field: FieldDefinition, valeur: unknown): string[] {
  const options = [...(field.options ?? [])];
  const current = textOf(valeur);
  return current !== '' && !options.includes(current) ? [...options, current] : options;
}

function calculatedText(valeur: unknown, devise: string): string {
  return typeof valeur === 'number' ? formatMoney(valeur, devise) : textOf(valeur);
}

export function FieldWidget(props: FieldWidgetProps) {
  const { moduleId, field, valeur, onValeur, placeholder, devise, invalide } = props;
  const common = {
    id: `f-${field.cle}`,
    'data-testid': `champ-${field.cle}`,
    'aria-invalid': invalide,
    'aria-describedby': `hint-${field.cle}`,
  };
  if (field.type === 'select' || field.type === 'statut') {
    return (
      <select {...common} value={textOf(valeur)} onChange={(event) => onValeur(event.target.value)}>
        <option value="">{EMPTY_CHOICE}</option>
        {choicesOf(field, valeur).map((option) => (
          <option key={option} value={option}>
            {option}
          </option>
        ))}
      </select>
    );
  }
  if (field.type === 'textarea') {
    return (
      <textarea
        {...common}
        rows={3}
        placeholder={placeholder}
        value={textOf(valeur)}
        onChange={(event) => onValeur(event.target.value)}
      />
    );
  }
  if (field.type === 'calcule') {
    return (
      <input
        {...common}
        className="korvel-form-calcule"
        readOnly
        tabIndex={-1}
        value={calculatedText(valeur, devise)}
      />
    );
  }
  if (isNumberType(field.type)) {
    return (
      <NumberInput
        {...common}
        typeNombre={field.type}
        placeholder={placeholder}
        valeur={valeur}
        onValeur={onValeur}
      />
    );
  }
  if (field.type === 'reference') {
    return (
      <ReferenceInput
        {...common}
        listId={`dl-${moduleId}-${field.cle}`}
        placeholder={placeholder}
        valeur={textOf(valeur)}
        onValeur={onValeur}
        suggestions={props.suggestions}
        creation={props.creation}
      />
    );
  }
  const telephone = isTelephoneKey(field.cle);
  return (
    <input
      {...common}
      type={telephone ? 'tel' : 'text'}
      inputMode={telephone ? 'tel' : undefined}
      placeholder={placeholder}
      value={textOf(valeur)}
      onChange={(event) => onValeur(event.target.value)}
    />
  );
}
