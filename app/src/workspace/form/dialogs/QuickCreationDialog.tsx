// A short modal form that creates the record a `reference` field designates, then selects it.

import { useMemo } from 'react';
import type { FormEvent } from 'react';
import type { Clock, FieldDefinition, ModuleDefinition } from '../../../catalogue';
import { DateField } from '../date/DateField';
import { FieldError, FieldLabel } from '../fields/FormField';
import { FieldGrid } from '../fields/FieldGrid';
import { NumberInput } from '../fields/NumberInput';
import { choicesOf, textOf } from '../fields/FieldWidget';
import { layoutFields } from '../layout/fieldLayout';
import type { LaidOutField } from '../layout/fieldLayout';
import { isTelephoneKey } from '../layout/presentation';
import { isNumberType } from '../values/numberText';
import type { FormValues } from '../values/formValues';
import { quickCreationFields } from '../values/quickCreation';
import { Modale } from '../../../ui/Modale';

interface QuickCreationDialogProps {
  readonly cible: ModuleDefinition;
  readonly valeurs: FormValues;
  readonly erreur: string | undefined;
  readonly devise: string;
  readonly enCours: boolean;
  readonly clock: Clock;
  readonly onValeur: (cle: string, valeur: unknown) => void;
  readonly onCreer: () => void;
  readonly onFermer: () => void;
}

interface QuickInputProps {
  readonly field: FieldDefinition;
  readonly placeholder: string;
  readonly valeur: unknown;
  readonly onValeur: (valeur: unknown) => void;
}

function QuickInput({ field, placeholder, valeur, onValeur }: QuickInputProps) {
  const id = `qa-${field.cle}`;
  if (field.type === 'select' || field.type === 'statut') {
    return (
      <select id={id} value={textOf(valeur)} onChange={(event) => onValeur(event.target.value)}>
        {choicesOf(field, valeur).map((option) => (
          <option key={option} value={option}>
            {option}
          </option>
        ))}
      </select>
    );
  }
  if (isNumberType(field.type)) {
    return (
      <NumberInput
        id={id}
        typeNombre={field.type}
        placeholder={placeholder}
        valeur={valeur}
        onValeur={onValeur}
      />
    );
  }
  return (
    <input
      id={id}
      type={isTelephoneKey(field.cle) ? 'tel' : 'text'}
      placeholder={placeholder}
      value={textOf(valeur)}
      onChange={(event) => onValeur(event.target.value)}
    />
  );
}

export function QuickCreationDialog(props: QuickCreationDialogProps) {
  const { cible, valeurs, devise, clock, onValeur } = props;
  const champs = useMemo(
    () => layoutFields(quickCreationFields(cible, clock), devise),
    [cible, clock, devise],
  );
  const titre = `Création rapide — ${cible.objetCentral}`;

  const renderChamp = (champ: LaidOutField) => {
    const { field, presentation } = champ;
    return field.type === 'date' ? (
      <DateField
        champ={champ}
        inputId={`qa-${field.cle}`}
        valeur={textOf(valeurs[field.cle])}
        onValeur={(valeur) => onValeur(field.cle, valeur)}
        erreurEnregistrement={undefined}
        clock={clock}
      />
    ) : (
      <>
        <FieldLabel champ={champ} htmlFor={`qa-${field.cle}`} />
        <QuickInput
          field={field}
          placeholder={presentation.placeholder}
          valeur={valeurs[field.cle]}
          onValeur={(valeur) => onValeur(field.cle, valeur)}
        />
      </>
    );
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    props.onCreer();
  };

  return (
    <Modale libelle={`Création rapide : ${cible.objetCentral}`} className="korvel-creation-rapide">
      <div className="korvel-creation-rapide-entete">
        <h2>{titre}</h2>
        <button type="button" className="korvel-btn korvel-btn-discret" onClick={props.onFermer}>
          Fermer
        </button>
      </div>
      <form noValidate onSubmit={submit}>
        <FieldGrid champs={champs} renderChamp={renderChamp} />
        <FieldError erreur={props.erreur} />
        <div className="korvel-modale-actions">
          <button type="button" className="korvel-btn" onClick={props.onFermer}>
            Annuler
          </button>
          <button type="submit" className="korvel-btn korvel-btn-primaire" disabled={props.enCours}>
            Créer et sélectionner
          </button>
        </div>
      </form>
    </Modale>
  );
}
