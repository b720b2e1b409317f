// The month shown by the calendar and the days it lays out, weeks starting on Monday.

import { checkDate } from '../../../catalogue';
import type { Clock } from '../../../catalogue';

export interface CalendarMonth {
  /** 1 to 12. */
  readonly month: number;
  readonly year: number;
}

export const FIRST_YEAR = 1920;
export const LAST_YEAR = 2050;
export const DECADE = 10;

export const MONTH_NAMES = [
  'Janvier',
  'Février',
  'Mars',
  'Avril',
  'Mai',
  'Juin',
  'Juillet',
  'Août',
  'Septembre',
  'Octobre',
  'Novembre',
  'Décembre',
] as const;

export const WEEKDAY_HEADS = ['Lu', 'Ma', 'Me', 'Je', 'Ve', 'Sa', 'Di'] as const;

function clampYear(year: number): number {
  return Math.min(LAST_YEAR, Math.max(FIRST_YEAR, year));
}

/** The value's month when it is a real date, else the current month; years outside the list are brought into it. */
export function monthToOpen(value: string, clock: Clock): CalendarMonth {
  const check = checkDate(value);
  if (check.valide && check.iso) {
    const [year = '', month = ''] = check.iso.split('-');
    return { year: clampYear(Number(year)), month: Number(month) };
  }
  const now = clock.now();
  return { year: clampYear(now.getFullYear()), month: now.getMonth() + 1 };
}

export function shiftYears(shown: CalendarMonth, years: number): CalendarMonth {
  return { ...shown, year: clampYear(shown.year + years) };
}

export function yearsOffered(): number[] {
  return Array.from({ length: LAST_YEAR - FIRST_YEAR + 1 }, (_, index) => FIRST_YEAR + index);
}

/** Empty cells before the first day (Monday 0 … Sunday 6), then the day numbers. */
export function monthGrid(shown: CalendarMonth): { leadingBlanks: number; days: number[] } {
  const first = new Date(shown.year, shown.month - 1, 1);
  const dayCount = new Date(shown.year, shown.month, 0).getDate();
  return {
    leadingBlanks: (first.getDay() + 6) % 7,
    days: Array.from({ length: dayCount }, (_, index) => index + 1),
  };
}

export function dateTextFor(shown: CalendarMonth, day: number): string {
  const twoDigits = (value: number) => String(value).padStart(2, '0');
  return `${twoDigits(day)}/${twoDigits(shown.month)}/${shown.year}`;
}

/** Day of the shown month that the value designates, when the value is a real date in that month. */
export function activeDay(value: string, shown: CalendarMonth): number | undefined {
  const check = checkDate(value);
  if (!check.valide || !check.iso) return undefined;
  const [year, month, day] = check.iso.split('-').map(Number);
  return year === shown.year && month === shown.month ? day : undefined;
}

/** Where a calendar opened under its field goes so that the whole of it is seen. */
export type CalendarPlacement = 'dessous' | 'dessus' | 'defiler';

export interface CalendarBoxes {
  /** Top and bottom of the calendar laid out under the field, relative to the window. */
  readonly top: number;
  readonly bottom: number;
  /** Top of the field the calendar hangs from. */
  readonly fieldTop: number;
  readonly windowHeight: number;
  /** Height covered at the top of the window (the sticky header). */
  readonly coveredTop: number;
}

/**
 * Under the field when it fits; above it when there is room there, which keeps the page where the
 * person was looking; otherwise the page scrolls it in.
 */
export function calendarPlacement(boxes: CalendarBoxes): CalendarPlacement {
  if (boxes.bottom <= boxes.windowHeight) return 'dessous';
  const height = boxes.bottom - boxes.top;
  return boxes.fieldTop - boxes.coveredTop >= height ? 'dessus' : 'defiler';
}
