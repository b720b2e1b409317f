// The month grid under a date field, with ten-year jumps and direct month and year lists for dates
// far from today (birth dates, old bills of lading).

import { useEffect, useRef } from 'react';
import { dateTextToIso, isoToDateText } from '../../../catalogue';
import {
  DECADE,
  MONTH_NAMES,
  WEEKDAY_HEADS,
  activeDay,
  monthGrid,
  shiftYears,
  yearsOffered,
} from './calendarModel';
import type { CalendarMonth, CalendarPlacement } from './calendarModel';

interface CalendarProps {
  readonly cle: string;
  readonly libelle: string;
  readonly valeur: string;
  readonly mois: CalendarMonth;
  readonly alignerADroite: boolean;
  readonly placement: CalendarPlacement;
  readonly onMois: (mois: CalendarMonth) => void;
  readonly onJour: (jour: number) => void;
  readonly onAujourdhui: () => void;
  /** A JJ/MM/AAAA text chosen in the platform's own picker. */
  readonly onSysteme: (dateText: string) => void;
  readonly onFermer: () => void;
}

const YEARS = yearsOffered();

function openPlatformPicker(input: HTMLInputElement | null) {
  if (!input) return;
  try {
    input.showPicker();
  } catch {
    input.focus();
    input.click();
  }
}

export function Calendar(props: CalendarProps) {
  const { cle, libelle, valeur, mois, placement, onMois } = props;
  const systemInput = useRef<HTMLInputElement>(null);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (placement === 'defiler') box.current?.scrollIntoView?.({ block: 'nearest' });
  }, [placement]);
  const grid = monthGrid(mois);
  const active = activeDay(valeur, mois);
  const isoValue = dateTextToIso(valeur);
  return (
    <div
      ref={box}
      className={[
        'korvel-calendrier',
        props.alignerADroite ? 'korvel-calendrier-droite' : '',
        placement === 'dessus' ? 'korvel-calendrier-dessus' : '',
      ]
        .filter(Boolean)
        .join(' ')}
      role="dialog"
      aria-label={`Calendrier ${libelle}`}
      data-testid={`calendrier-popover-${cle}`}
    >
      <div className="korvel-calendrier-navigation">
        <button
          type="button"
          className="korvel-btn korvel-calendrier-saut"
          title="Reculer de 10 ans"
          onClick={() => onMois(shiftYears(mois, -DECADE))}
        >
          -10a
        </button>
        <select
          aria-label="Mois"
          value={mois.month}
          onChange={(event) => onMois({ ...mois, month: Number(event.target.value) })}
        >
          {MONTH_NAMES.map((name, index) => (
            <option key={name} value={index + 1}>
              {name}
            </option>
          ))}
        </select>
        <select
          aria-label="Année"
          value={mois.year}
          onChange={(event) => onMois({ ...mois, year: Number(event.target.value) })}
        >
          {YEARS.map((year) => (
            <option key={year} value={year}>
              {year}
            </option>
          ))}
        </select>
        <button
          type="button"
          className="korvel-btn korvel-calendrier-saut"
          title="Avancer de 10 ans"
          onClick={() => onMois(shiftYears(mois, DECADE))}
        >
          +10a
        </button>
      </div>
      <div className="korvel-calendrier-grille">
        {WEEKDAY_HEADS.map((head) => (
          <span key={head} className="korvel-calendrier-jour-semaine">
            {head}
          </span>
        ))}
        {Array.from({ length: grid.leadingBlanks }, (_, index) => (
          <span key={`vide-${index}`} />
        ))}
        {grid.days.map((day) => (
          <button
            key={day}
            type="button"
            className={day === active ? 'korvel-calendrier-jour korvel-actif' : 'korvel-calendrier-jour'}
            aria-pressed={day === active}
            onClick={() => props.onJour(day)}
          >
            {day}
          </button>
        ))}
      </div>
      <div className="korvel-calendrier-actions">
        <button type="button" className="korvel-btn" onClick={props.onAujourdhui}>
          Aujourd&apos;hui
        </button>
        <button
          type="button"
          className="korvel-btn"
          title="Sélecteur système"
          onClick={() => openPlatformPicker(systemInput.current)}
        >
          Système
        </button>
        <button type="button" className="korvel-btn" onClick={props.onFermer}>
          Fermer
        </button>
        <input
          ref={systemInput}
          className="korvel-calendrier-systeme"
          type="date"
          tabIndex={-1}
          aria-hidden="true"
          min="1900-01-01"
          max="2100-12-31"
          defaultValue={isoValue === valeur ? undefined : isoValue}
          onChange={(event) => {
            if (event.target.value !== '') props.onSysteme(isoToDateText(event.target.value));
          }}
        />
      </div>
    </div>
  );
}
