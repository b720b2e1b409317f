import { describe, expect, it } from 'vitest';
import type { Clock } from '../../../catalogue';
import {
  activeDay,
  calendarPlacement,
  dateTextFor,
  monthGrid,
  monthToOpen,
  shiftYears,
  yearsOffered,
} from './calendarModel';
import { dateSegmentAt, isDoubleTap } from './segments';

const clock: Clock = { now: () => new Date(2026, 6, 4, 12) };

describe('calendar month', () => {
  it.each([
    ['15/03/1990', { year: 1990, month: 3 }],
    [' 01/12/2050 ', { year: 2050, month: 12 }],
    ['31/02/2026', { year: 2026, month: 7 }],
    ['15/03', { year: 2026, month: 7 }],
    ['', { year: 2026, month: 7 }],
    ['01/05/1905', { year: 1920, month: 5 }],
    ['01/05/2099', { year: 2050, month: 5 }],
  ])('opens %j on %o', (value, expected) => {
    expect(monthToOpen(value, clock)).toEqual(expected);
  });

  it('steps by ten years and stops at the ends of the year list', () => {
    const march1990 = { year: 1990, month: 3 };
    expect(shiftYears(shiftYears(march1990, -10), -10)).toEqual({ year: 1970, month: 3 });
    expect(shiftYears({ year: 1925, month: 1 }, -10).year).toBe(1920);
    expect(shiftYears({ year: 2045, month: 1 }, 10).year).toBe(2050);
    expect(yearsOffered()).toHaveLength(131);
    expect(yearsOffered().at(0)).toBe(1920);
    expect(yearsOffered().at(-1)).toBe(2050);
  });

  it.each([
    // 1 March 1990 was a Thursday
    [{ year: 1990, month: 3 }, 3, 31],
    // 1 February 2026 is a Sunday: six blanks
    [{ year: 2026, month: 2 }, 6, 28],
    [{ year: 2028, month: 2 }, 1, 29],
    // 1 June 2026 is a Monday: no blank
    [{ year: 2026, month: 6 }, 0, 30],
  ])('lays out %o with %d blanks and %d days', (shown, blanks, dayCount) => {
    const grid = monthGrid(shown);
    expect(grid.leadingBlanks).toBe(blanks);
    expect(grid.days).toHaveLength(dayCount);
    expect(grid.days.at(-1)).toBe(dayCount);
  });

  it('writes a chosen day as JJ/MM/AAAA and marks the current value only in its month', () => {
    expect(dateTextFor({ year: 2026, month: 3 }, 5)).toBe('05/03/2026');
    expect(activeDay('15/03/1990', { year: 1990, month: 3 })).toBe(15);
    expect(activeDay('15/03/1990', { year: 1990, month: 4 })).toBeUndefined();
    expect(activeDay('15/03/1990', { year: 2000, month: 3 })).toBeUndefined();
    expect(activeDay('31/04/1990', { year: 1990, month: 4 })).toBeUndefined();
  });
});

describe('date segments', () => {
  it.each([
    [0, 0, 2],
    [2, 0, 2],
    [3, 3, 5],
    [5, 3, 5],
    [6, 6, 10],
    [10, 6, 10],
  ])('caret %d selects %d–%d', (caret, start, end) => {
    expect(dateSegmentAt(caret)).toEqual({ start, end });
  });

  it.each([
    [undefined, 100, false],
    [100, 419, true],
    [100, 420, false],
  ])('taps at %o then %d make a double tap: %s', (previous, now, expected) => {
    expect(isDoubleTap(previous, now)).toBe(expected);
  });
});

describe('calendar placement', () => {
  // A 360 px calendar laid out under a field whose box starts 60 px above it, in an 800 px window
  // whose top 64 px are covered by the header.
  const under = (fieldTop: number) => ({
    top: fieldTop + 60,
    bottom: fieldTop + 420,
    fieldTop,
    windowHeight: 800,
    coveredTop: 64,
  });

  it.each([
    ['fits under the field', under(300), 'dessous'],
    ['ends exactly at the window bottom', under(380), 'dessous'],
    ['past the bottom, with room above the field', under(600), 'dessus'],
    ['past the bottom, room above only counting the header', under(400), 'defiler'],
    ['past the bottom, exactly the room above below the header', under(424), 'dessus'],
  ] as const)('%s: %s', (_case, boxes, placement) => {
    expect(calendarPlacement(boxes)).toBe(placement);
  });
});
