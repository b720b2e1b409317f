import { describe, expect, it } from 'vitest';
import {
  checkDate,
  checkDateWhileTyping,
  dateTextToIso,
  isoToDateText,
  maskDateInput,
  today,
  type Clock,
} from './index';

const FORMAT = 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).';
const MONTH = 'Le mois doit être compris entre 01 et 12.';
const YEAR = "L'année doit être comprise entre 1900 et 2100.";
const DAY = 'Le jour doit être compris entre 01 et 31.';
const REQUIRED = 'La date est obligatoire (format JJ/MM/AAAA).';
const missing = (text: string) => `La date ${text} n'existe pas dans le calendrier.`;

const fixedClock = (date: Date): Clock => ({ now: () => date });

describe('full date check', () => {
  it.each([
    ['05/12/2026', '2026-12-05'],
    ['  05/12/2026 ', '2026-12-05'],
    ['29/02/2028', '2028-02-29'],
    ['29/02/2000', '2000-02-29'],
    ['31/12/2100', '2100-12-31'],
    ['01/01/1900', '1900-01-01'],
    ['30/04/2026', '2026-04-30'],
  ])('accepts %j as %s', (text, iso) => {
    expect(checkDate(text)).toEqual({ valide: true, iso });
  });

  it.each([
    ['5/12/2026', FORMAT],
    ['2026-12-05', FORMAT],
    ['05-12-2026', FORMAT],
    ['05/12/26', FORMAT],
    ['', FORMAT],
    ['05/12/2026x', FORMAT],
    ['31/13/1800', MONTH],
    ['10/00/2026', MONTH],
    ['01/01/1899', YEAR],
    ['01/01/2101', YEAR],
    ['00/13/2101', MONTH],
    ['00/01/2101', YEAR],
    ['31/04/2026', missing('31/04/2026')],
    ['29/02/2027', missing('29/02/2027')],
    ['29/02/2100', missing('29/02/2100')],
    ['00/05/2026', missing('00/05/2026')],
    [' 32/01/2026 ', missing('32/01/2026')],
  ])('refuses %j with its first failing message', (text, erreur) => {
    expect(checkDate(text)).toEqual({ valide: false, erreur });
  });
});

describe('progressive check while typing', () => {
  it.each([
    ['', true, REQUIRED],
    ['  ', true, REQUIRED],
    ['32', false, DAY],
    ['00/', false, DAY],
    ['31/13', false, MONTH],
    ['12/00/20', false, MONTH],
    ['31/04/2026', false, missing('31/04/2026')],
    ['01/01/1899', false, YEAR],
  ])('refuses %j (required: %s)', (text, obligatoire, erreur) => {
    expect(checkDateWhileTyping(text, obligatoire)).toEqual({ valide: false, erreur });
  });

  it.each([
    ['', false],
    ['3', true],
    ['31', true],
    ['31/1', true],
    ['31/12/20', true],
    ['29/02/202', true],
  ])('lets %j through (required: %s)', (text, obligatoire) => {
    expect(checkDateWhileTyping(text, obligatoire).valide).toBe(true);
  });

  it('runs the full check once ten characters are typed', () => {
    expect(checkDateWhileTyping('29/02/2028', true)).toEqual({ valide: true, iso: '2028-02-29' });
  });
});

describe('typing mask', () => {
  it('shapes the digits as they are typed and drops a ninth digit', () => {
    const typed = '271120261';
    const shown = [...typed].map((_, index) => maskDateInput(typed.slice(0, index + 1)));
    expect(shown).toEqual([
      '2',
      '27',
      '27/1',
      '27/11',
      '27/11/2',
      '27/11/20',
      '27/11/202',
      '27/11/2026',
      '27/11/2026',
    ]);
  });

  it.each([
    ['2026-12-05', '05/12/2026'],
    [' 2026-12-05T10:00:00.000Z', '05/12/2026'],
    ['27/11/2026', '27/11/2026'],
    ['27.11.2026', '27/11/2026'],
    ['a1b2', '12'],
    ['', ''],
  ])('turns %j into %j', (text, expected) => {
    expect(maskDateInput(text)).toBe(expected);
  });
});

describe('ISO and date text', () => {
  it.each([
    ['2026-12-05', '05/12/2026'],
    ['2026-12-05T08:15:02.431Z', '05/12/2026'],
    ['  2026-01-31 ', '31/01/2026'],
    ['05/12/2026', '05/12/2026'],
    ['2026-1-5', '2026-1-5'],
    ['', ''],
  ])('ISO %j gives %j', (text, expected) => {
    expect(isoToDateText(text)).toBe(expected);
  });

  it.each([
    ['05/12/2026', '2026-12-05'],
    [' 27/11/2026 ', '2026-11-27'],
    ['5/12/2026', '5/12/2026'],
    ['', ''],
  ])('date text %j gives %j', (text, expected) => {
    expect(dateTextToIso(text)).toBe(expected);
  });
});

describe('today', () => {
  it.each([
    [new Date(2026, 10, 27, 9, 30), '27/11/2026'],
    [new Date(2026, 0, 5, 0, 0), '05/01/2026'],
    [new Date(2025, 11, 31, 23, 59, 59), '31/12/2025'],
  ])('reads the local calendar date of %s', (date, expected) => {
    expect(today(fixedClock(date))).toBe(expected);
  });
});
