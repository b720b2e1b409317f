import type { ReactNode } from 'react';

/** A form field with its label above it; `id` is the control's, so a press on the label focuses it. */
export function ChampLibelle({
  id,
  libelle,
  children,
}: {
  id: string;
  libelle: string;
  children: ReactNode;
}) {
  return (
    <div className="korvel-champ">
      <label htmlFor={id}>{libelle}</label>
      {children}
    </div>
  );
}
