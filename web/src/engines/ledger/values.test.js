import { describe, expect, test } from 'vitest';
import { toCents, toIsoDate } from './values.js';

describe('toCents', () => {
  test.each([
    [null, null],
    [undefined, null],
    [12.345, 1235],
    [-12.345, -1234],
    [0.125, 13],
    [1500, 150000],
    [Number.NaN, null],
    [Number.POSITIVE_INFINITY, null],
    ['-12.345', -1235],
    ['RM 9.50', 950],
    ['(9.50)', -950],
    ['(1,000)', -100000],
    ['1,200,000.00', 120000000],
    ['  ', null],
    ['-', null],
    ['.', null],
    ['1.2.3', null],
    ['12-3', null],
    ['MYR 1 234.5', 123450],
    ['abc', null],
  ])('%j gives %j', (value, cents) => {
    expect(toCents(value)).toBe(cents);
  });
});

describe('toIsoDate', () => {
  test.each([
    [null, null],
    ['', null],
    ['   ', null],
    ['2026-03-31', '2026-03-31'],
    ['2026-3-5', '2026-03-05'],
    ['03/15/2026', '2026-03-15'],
    ['15/03/26', '2026-03-15'],
    ['05/06/2026', '2026-06-05'],
    ['31/02/2026', '2026-02-31'],
    ['31.03.2026', '2026-03-31'],
    ['31/13/2026', null],
    ['05-06-2026', '2026-06-05'],
    ['1899-12-31', null],
    ['2101-01-01', null],
    [45000, '2023-03-15'],
    [45000.4, '2023-03-15'],
    [15000, null],
    [90000, null],
    ['not a date', null],
    ['March 7, 2026', '2026-03-07'],
  ])('%j gives %j', (value, date) => {
    expect(toIsoDate(value)).toBe(date);
  });

  test('a date value gives its local calendar date, without a range check', () => {
    expect(toIsoDate(new Date(2026, 0, 12, 23, 59))).toBe('2026-01-12');
    expect(toIsoDate(new Date(1850, 5, 1))).toBe('1850-06-01');
    expect(toIsoDate(new Date(Number.NaN))).toBeNull();
  });

  test('15-03-26 goes to the general date parser', () => {
    const parsed = new Date('15-03-26');
    const expected = Number.isNaN(parsed.getTime()) ? null : toIsoDate(parsed);
    expect(toIsoDate('15-03-26')).toBe(expected);
  });
});
