import { describe, expect, test } from 'vitest';
import { applyFix, moveCursor, shownValue, withEdit, withoutApplied, withPush, withoutEdits } from './grid.js';

describe('cursor', () => {
  const none = new Set();
  test.each([
    [{ row: 0, column: 0 }, 'ArrowUp', { row: 0, column: 0 }],
    [{ row: 0, column: 0 }, 'ArrowLeft', { row: 0, column: 0 }],
    [{ row: 0, column: 0 }, 'ArrowDown', { row: 1, column: 0 }],
    [{ row: 2, column: 4 }, 'ArrowDown', { row: 2, column: 4 }],
    [{ row: 2, column: 4 }, 'ArrowRight', { row: 2, column: 4 }],
    [{ row: 1, column: 3 }, 'ArrowRight', { row: 1, column: 4 }],
    [{ row: 1, column: 3 }, 'Enter', { row: 1, column: 3 }],
  ])('%j %s → %j', (from, key, to) => {
    expect(moveCursor(from, key, 3, none)).toEqual(to);
  });

  test('the push cell of a pushed row is not entered', () => {
    const pushed = new Set([1]);
    expect(moveCursor({ row: 0, column: 4 }, 'ArrowDown', 3, pushed)).toEqual({ row: 0, column: 4 });
    expect(moveCursor({ row: 1, column: 3 }, 'ArrowRight', 3, pushed)).toEqual({ row: 1, column: 3 });
    expect(moveCursor({ row: 0, column: 3 }, 'ArrowDown', 3, pushed)).toEqual({ row: 1, column: 3 });
  });
});

describe('fix and push', () => {
  const rows = [
    { invoice_num: 'A', voucher_ref: '', narration: 'x' },
    { invoice_num: 'B', voucher_ref: '', narration: '' },
    { invoice_num: 'A', voucher_ref: 'old', narration: 'y' },
  ];

  test('rows sharing an invoice number take the edit made in either; other edits wait', () => {
    let edits = withEdit(new Map(), 'A', 'voucher_ref', 'PV-1');
    edits = withEdit(edits, 'B', 'narration', 'Rent');
    expect(shownValue(edits, rows[2], 'voucher_ref')).toBe('PV-1');
    expect(shownValue(edits, rows[2], 'narration')).toBe('y');
    const fixed = applyFix(rows, 2, edits, new Set());
    expect(fixed).toEqual([
      { invoice_num: 'A', voucher_ref: 'PV-1', narration: 'x' },
      { invoice_num: 'B', voucher_ref: '', narration: '' },
      { invoice_num: 'A', voucher_ref: 'PV-1', narration: 'y' },
    ]);
    expect(applyFix(fixed, 1, withoutEdits(edits, 'A'), new Set())[1].narration).toBe('Rent');
  });

  test('a validated batch clears only the edits its rows carry; typed values of other rows stay', () => {
    let edits = withEdit(new Map(), 'A', 'voucher_ref', 'PV-1');
    edits = withEdit(edits, 'B', 'narration', 'Rent');
    const fixed = applyFix(rows, 0, edits, new Set());
    // Typed while the fix's validation runs: a new narration in row A, a
    // voucher in row B.
    edits = withEdit(withEdit(edits, 'A', 'narration', 'z'), 'B', 'voucher_ref', 'PV-2');
    expect([...withoutApplied(edits, fixed)]).toEqual([
      ['A', { narration: 'z' }],
      ['B', { narration: 'Rent', voucher_ref: 'PV-2' }],
    ]);
    // Rows of one invoice number that differ keep the edit until all carry it.
    expect([...withoutApplied(withEdit(new Map(), 'A', 'voucher_ref', 'old'), rows)]).toEqual([['A', { voucher_ref: 'old' }]]);
    expect(withoutApplied(edits, applyFix(fixed, 1, edits, new Set())).get('B')).toBeUndefined();
  });

  test('an invoice number that names an object key is held like any other', () => {
    const edits = withEdit(new Map(), '__proto__', 'narration', 'odd');
    expect(applyFix([{ invoice_num: '__proto__', narration: '' }], 0, edits, new Set())).toEqual([{ invoice_num: '__proto__', narration: 'odd' }]);
  });

  test('a pushed row is not fixed, and pushing twice changes nothing', () => {
    const pushed = withPush(new Set(), 0);
    expect(applyFix(rows, 0, withEdit(new Map(), 'A', 'narration', 'z'), pushed)).toBeNull();
    expect(withPush(pushed, 0)).toBe(pushed);
  });
});
