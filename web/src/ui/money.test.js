import { readFileSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { amountText, centsFromAmountText, moneyText } from './money.js';

const vectors = JSON.parse(readFileSync(new URL('../../../tests/vectors/shared_rules.json', import.meta.url), 'utf8'));

describe('money text', () => {
  test.each(vectors.money_text.rows)('$cents sen', ({ cents, text }) => {
    expect(moneyText(cents)).toBe(text);
  });
});

describe('amount fields', () => {
  test.each([
    ['12.346', 1235],
    ['1.005', 101],
    ['0.125', 13],
    ['-1.005', -101],
    ['-0.004', 0],
    ['1500', 150000],
    [' 2.5 ', 250],
    ['.5', 50],
    ['7.', 700],
    ['1e3', 100000],
    ['1.5e-1', 15],
    ['90071992547409.91', 9007199254740991],
    ['90071992547409.92', 0],
    ['abc', 0],
    ['', 0],
    ['1,234.56', 0],
    ['12.3.4', 0],
    ['.', 0],
    ['-', 0],
    [null, 0],
  ])('%s is stored as %i sen', (typed, cents) => {
    expect(centsFromAmountText(typed)).toBe(cents);
  });

  test.each([
    [1235, '12.35'],
    [0, '0.00'],
    [5, '0.05'],
    [-150000, '-1500.00'],
    [123456789, '1234567.89'],
  ])('%i sen shows as %s', (cents, text) => {
    expect(amountText(cents)).toBe(text);
  });

  test('a shown amount reads back as the same sum', () => {
    for (const cents of [0, 1, -1, 99, 100, 123456, -987654321]) expect(centsFromAmountText(amountText(cents))).toBe(cents);
  });
});
