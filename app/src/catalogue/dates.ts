// Calendar dates are ten-character JJ/MM/AAAA texts; the ISO form AAAA-MM-JJ only appears at the edges
// (date pickers, sorting).

import { systemClock } from './clock';
import type { Clock, DateCheckResult } from './types';

const DATE_TEXT = /^(\d{2})\/(\d{2})\/(\d{4})$/;
const ISO_START = /^(\d{4})-(\d{2})-(\d{2})/;

export const DATE_FORMAT_ERROR = 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).';
export const DATE_MONTH_ERROR = 'Le mois doit être compris entre 01 et 12.';
export const DATE_YEAR_ERROR = "L'année doit être comprise entre 1900 et 2100.";
export const DATE_DAY_ERROR = 'Le jour doit être compris entre 01 et 31.';
export const DATE_REQUIRED_ERROR = 'La date est obligatoire (format JJ/MM/AAAA).';

function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

function daysInMonth(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return [4, 6, 9, 11].includes(month) ? 30 : 31;
}

function invalid(erreur: string): DateCheckResult {
  return { valide: false, erreur };
}

/** Checks a complete date text; on success gives its ISO form built from the groups as typed. */
export function checkDate(text: string): DateCheckResult {
  const trimmed = text.trim();
  const match = DATE_TEXT.exec(trimmed);
  if (!match) return invalid(DATE_FORMAT_ERROR);
  const [, dayText = '', monthText = '', yearText = ''] = match;
  const day = Number(dayText);
  const month = Number(monthText);
  const year = Number(yearText);
  if (month < 1 || month > 12) return invalid(DATE_MONTH_ERROR);
  if (year < 1900 || year > 2100) return invalid(DATE_YEAR_ERROR);
  if (day < 1 || day > daysInMonth(year, month)) {
    return invalid(`La date ${trimmed} n'existe pas dans le calendrier.`);
  }
  return { valide: true, iso: `${yearText}-${monthText}-${dayText}` };
}

/** Checks a date while it is being typed: only what the digits typed so far can already rule out. */
export function checkDateWhileTyping(text: string, obligatoire: boolean): DateCheckResult {
  const trimmed = text.trim();
  if (trimmed === '') return obligatoire ? invalid(DATE_REQUIRED_ERROR) : { valide: true };
  const digits = trimmed.replace(/\D/g, '');
  if (digits.length >= 2) {
    const day = Number(digits.slice(0, 2));
    if (day < 1 || day > 31) return invalid(DATE_DAY_ERROR);
  }
  if (digits.length >= 4) {
    const month = Number(digits.slice(2, 4));
    if (month < 1 || month > 12) return invalid(DATE_MONTH_ERROR);
  }
  return trimmed.length === 10 ? checkDate(trimmed) : { valide: true };
}

/** AAAA-MM-JJ (anything after it ignored) to JJ/MM/AAAA; any other text comes back unchanged. */
export function isoToDateText(text: string): string {
  const match = ISO_START.exec(text.trim());
  if (!match) return text;
  const [, year, month, day] = match;
  return `${day}/${month}/${year}`;
}

/** JJ/MM/AAAA to AAAA-MM-JJ, for sorting and date pickers; any other text comes back unchanged. */
export function dateTextToIso(text: string): string {
  const match = DATE_TEXT.exec(text.trim());
  if (!match) return text;
  const [, day, month, year] = match;
  return `${year}-${month}-${day}`;
}

/** Shapes typed input as JJ/MM/AAAA: digits only, at most eight, slashes inserted as they come. */
export function maskDateInput(text: string): string {
  if (ISO_START.test(text.trim())) return isoToDateText(text);
  const digits = text.replace(/\D/g, '').slice(0, 8);
  if (digits.length <= 2) return digits;
  if (digits.length <= 4) return `${digits.slice(0, 2)}/${digits.slice(2)}`;
  return `${digits.slice(0, 2)}/${digits.slice(2, 4)}/${digits.slice(4)}`;
}

function twoDigits(value: number): string {
  return String(value).padStart(2, '0');
}

/** The local calendar date of a given instant as JJ/MM/AAAA. */
export function dateTextOf(instant: Date): string {
  return `${twoDigits(instant.getDate())}/${twoDigits(instant.getMonth() + 1)}/${instant.getFullYear()}`;
}

export function today(clock: Clock = systemClock): string {
  return dateTextOf(clock.now());
}
