// One field of the record form: its label with the help mark, its input, its help line and its error.

import type { ReactNode } from 'react';
import type { LaidOutField } from '../layout/fieldLayout';

interface FormFieldProps {
  readonly champ: LaidOutField;
  readonly erreur: string | undefined;
  readonly children: ReactNode;
}

export function FieldLabel({ champ, htmlFor }: { champ: LaidOutField; htmlFor: string }) {
  const { field, presentation } = champ;
  return (
    <label className="korvel-form-libelle" htmlFor={htmlFor} title={presentation.tooltip}>
      <span className="korvel-form-libelle-texte">{presentation.label}</span>
      {field.obligatoire ? <span className="korvel-form-etoile"> *</span> : null}
    </label>
  );
}

export function FieldError({ erreur }: { erreur: string | undefined }) {
  return erreur ? (
    <div className="korvel-form-erreur korvel-erreur" role="alert">
      {erreur}
    </div>
  ) : null;
}

export function FormField({ champ, erreur, children }: FormFieldProps) {
  const { field, presentation } = champ;
  return (
    <>
      <div className="korvel-form-entete">
        <FieldLabel champ={champ} htmlFor={`f-${field.cle}`} />
        <span className="korvel-form-marque-aide" title={presentation.hint} aria-hidden="true">
          ?
        </span>
      </div>
      {children}
      <div className="korvel-form-indice" id={`hint-${field.cle}`}>
        {presentation.hint}
      </div>
      <FieldError erreur={erreur} />
    </>
  );
}
