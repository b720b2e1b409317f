// The date field: a masked JJ/MM/AAAA text box checked as it is typed, with a calendar beside it.

import { useEffect, useRef, useState } from 'react';
import type { MouseEvent } from 'react';
import {
  DATE_REQUIRED_ERROR,
  checkDate,
  checkDateWhileTyping,
  maskDateInput,
  systemClock,
  today,
} from '../../../catalogue';
import type { Clock } from '../../../catalogue';
import { FieldError, FieldLabel } from '../fields/FormField';
import type { LaidOutField } from '../layout/fieldLayout';
import { Calendar } from './Calendar';
import { calendarPlacement, dateTextFor, monthToOpen } from './calendarModel';
import type { CalendarMonth, CalendarPlacement } from './calendarModel';
import { dateSegmentAt, isDoubleTap } from './segments';

interface DateFieldProps {
  readonly champ: LaidOutField;
  readonly inputId: string;
  readonly valeur: string;
  readonly onValeur: (valeur: string) => void;
  /** The message of the last save attempt; the field's own message takes precedence. */
  readonly erreurEnregistrement: string | undefined;
  readonly clock?: Clock;
}

/** The shell's Back request asks an open calendar to close with this window event. */
const CLOSE_CALENDAR_EVENT = 'korvel-back-cal';
const CALENDAR_WIDTH_PX = 320;
/** A month of six weeks, the tallest the calendar gets, with its gap under the field. */
const CALENDAR_HEIGHT_PX = 384;

/** A calendar opened under a field near the window's right edge would be cut: it then hangs leftwards. */
function opensPastRightEdge(field: HTMLElement | null): boolean {
  if (!field) return false;
  return field.getBoundingClientRect().left + CALENDAR_WIDTH_PX > document.documentElement.clientWidth;
}

function placementUnder(field: HTMLElement | null): CalendarPlacement {
  if (!field) return 'dessous';
  const box = field.getBoundingClientRect();
  return calendarPlacement({
    top: box.bottom,
    bottom: box.bottom + CALENDAR_HEIGHT_PX,
    fieldTop: box.top,
    windowHeight: window.innerHeight,
    coveredTop: parseFloat(getComputedStyle(field).getPropertyValue('--korvel-hauteur-entete')) || 0,
  });
}

export function DateField(props: DateFieldProps) {
  const { champ, inputId, valeur, onValeur, clock = systemClock } = props;
  const { cle, libelle } = champ.field;
  const obligatoire = champ.field.obligatoire === true;
  const [erreurPropre, setErreurPropre] = useState<string | undefined>();
  const [mois, setMois] = useState<CalendarMonth | null>(null);
  const [versLaDroite, setVersLaDroite] = useState(false);
  const [placement, setPlacement] = useState<CalendarPlacement>('dessous');
  const root = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  const caret = useRef(0);
  const lastTapAt = useRef<number | undefined>(undefined);
  const ouvert = mois !== null;

  useEffect(() => {
    if (!ouvert) return undefined;
    const close = () => setMois(null);
    const onPress = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) close();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      close();
    };
    document.addEventListener('pointerdown', onPress);
    window.addEventListener('keydown', onKey, true);
    window.addEventListener(CLOSE_CALENDAR_EVENT, close);
    return () => {
      document.removeEventListener('pointerdown', onPress);
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener(CLOSE_CALENDAR_EVENT, close);
    };
  }, [ouvert]);

  const choose = (text: string) => {
    onValeur(text);
    setErreurPropre(checkDate(text).erreur);
    setMois(null);
  };

  const selectSegment = () => {
    const { start, end } = dateSegmentAt(caret.current);
    input.current?.setSelectionRange(start, end);
  };

  const onClick = (event: MouseEvent<HTMLInputElement>) => {
    const pointerType = (event.nativeEvent as Partial<PointerEvent>).pointerType;
    const tapped = pointerType === 'touch' || pointerType === 'pen';
    if (tapped && isDoubleTap(lastTapAt.current, event.timeStamp)) {
      lastTapAt.current = undefined;
      selectSegment();
      return;
    }
    if (tapped) lastTapAt.current = event.timeStamp;
    if (event.detail <= 1) caret.current = event.currentTarget.selectionStart ?? 0;
  };

  const erreur = erreurPropre ?? props.erreurEnregistrement;
  return (
    <div className="korvel-date" ref={root}>
      <FieldLabel champ={champ} htmlFor={inputId} />
      <div className={erreur ? 'korvel-date-boite korvel-invalide' : 'korvel-date-boite'}>
        <input
          ref={input}
          id={inputId}
          data-testid={`champ-${cle}`}
          type="text"
          inputMode="numeric"
          autoComplete="off"
          placeholder="JJ/MM/AAAA"
          maxLength={10}
          aria-invalid={erreur !== undefined}
          value={valeur}
          onChange={(event) => {
            const masked = maskDateInput(event.target.value);
            onValeur(masked);
            setErreurPropre(checkDateWhileTyping(masked, obligatoire).erreur);
          }}
          onBlur={() => {
            if (valeur.trim() === '') setErreurPropre(obligatoire ? DATE_REQUIRED_ERROR : undefined);
            else setErreurPropre(checkDate(valeur).erreur);
          }}
          onClick={onClick}
          onDoubleClick={selectSegment}
        />
        <button
          type="button"
          className="korvel-date-bouton"
          data-testid={`calendrier-${cle}`}
          title="Choisir dans le calendrier (sélection directe année / décennie)"
          aria-label={`Ouvrir le calendrier pour ${libelle}`}
          aria-expanded={ouvert}
          onClick={() => {
            if (!ouvert) {
              setVersLaDroite(opensPastRightEdge(root.current));
              setPlacement(placementUnder(root.current));
            }
            setMois(ouvert ? null : monthToOpen(valeur, clock));
          }}
        >
          <svg viewBox="0 0 24 24" width="18" height="18" aria-hidden="true">
            <rect
              x="3.5"
              y="5"
              width="17"
              height="15"
              rx="2"
              fill="none"
              stroke="currentColor"
              strokeWidth="1.8"
            />
            <path d="M3.5 10h17M8 3v4M16 3v4" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" />
          </svg>
        </button>
      </div>
      {mois && (
        <Calendar
          cle={cle}
          libelle={libelle}
          valeur={valeur}
          mois={mois}
          alignerADroite={versLaDroite}
          placement={placement}
          onMois={setMois}
          onJour={(day) => choose(dateTextFor(mois, day))}
          onAujourdhui={() => {
            onValeur(today(clock));
            setErreurPropre(undefined);
            setMois(null);
          }}
          onSysteme={choose}
          onFermer={() => setMois(null)}
        />
      )}
      <FieldError erreur={erreur} />
    </div>
  );
}
