import { describe, expect, test } from 'vitest';
import { findAmount, findReference, parseLedgerPdfText } from './pdfLedger.js';

const brief = ({ invoice_num, invoice_date, entry_date, amount_cents, narration }) =>
  ({ invoice_num, invoice_date, entry_date, amount_cents, narration });

describe('parseLedgerPdfText', () => {
  test('a dated line without a reference gets an UNREF number that restarts in every call', () => {
    const text = '12/01/2026 Office rent RM1,500.00\r\n\n  13/01/2026 Water charges 45.10  ';
    const first = parseLedgerPdfText(text);
    expect(first.records.map(brief)).toEqual([
      { invoice_num: 'UNREF-1', invoice_date: '2026-01-12', entry_date: '2026-01-12', amount_cents: 150000, narration: 'Office rent' },
      { invoice_num: 'UNREF-2', invoice_date: '2026-01-13', entry_date: '2026-01-13', amount_cents: 4510, narration: 'Water charges' },
    ]);
    expect(first.records[0]).toMatchObject({ voucher_ref: '', tax_code: '', lhdn_uuid: null, coa_account_code: '' });
    expect(parseLedgerPdfText('12/01/2026 Office rent RM1,500.00').records[0].invoice_num).toBe('UNREF-1');
  });

  test.each([
    ['2026-02-03 INV-0042 Consulting fee 2,000.00', { invoice_num: 'INV-0042', invoice_date: '2026-02-03', amount_cents: 200000, narration: 'Consulting fee' }],
    ['INV2026-7 paid on 2026-03-01 RM (250.00)', { invoice_num: 'INV2026-7', invoice_date: '2026-03-01', amount_cents: 25000, narration: 'paid on' }],
    ['Bill 17 dated 05/06/2026 MYR-80', { invoice_num: 'Bill 17', invoice_date: '2026-06-05', amount_cents: 8000, narration: 'dated' }],
    ['Supplies PO-12345 31.50', { invoice_num: 'PO-12345', invoice_date: '', amount_cents: 3150, narration: 'Supplies' }],
    ['PV-1001 Petty cash 88.00', { invoice_num: 'PV-1001', amount_cents: 8800, narration: 'Petty cash' }],
    ['Refund -RM12.50 ref B-1234', { invoice_num: 'B-1234', amount_cents: -1250, narration: 'Refund ref' }],
    ['01/02/2026 Opening balance 0.00', { invoice_num: 'UNREF-1', amount_cents: 0 }],
  ])('%s', (line, expected) => {
    const { records, skippedLines } = parseLedgerPdfText(line);
    expect(skippedLines).toEqual([]);
    expect(records).toHaveLength(1);
    expect(records[0]).toMatchObject(expected);
  });

  test('lines without an amount, without a reference or under an account heading are skipped, cut to 120 characters', () => {
    const long = `Summary ${'x'.repeat(200)}`;
    const text = ['ACCOUNT NO. 3000/000 Trade debtors 1,000.00', '12/01/2026 ACCOUNT NO. 3000/000', '12/01/2026 No amount here', long, 'INV-9 no figure'].join('\n');
    const { records, skippedLines } = parseLedgerPdfText(text);
    expect(records).toEqual([]);
    expect(skippedLines).toEqual([
      'ACCOUNT NO. 3000/000 Trade debtors 1,000.00',
      '12/01/2026 ACCOUNT NO. 3000/000',
      '12/01/2026 No amount here',
      long.slice(0, 120),
      'INV-9 no figure',
    ]);
  });

  test('a leading date the range check refuses reads the line as undated', () => {
    const { records } = parseLedgerPdfText('45/01/2026 INV-7 Fees 10.00');
    expect(records.map(brief)).toEqual([
      { invoice_num: 'INV-7', invoice_date: '', entry_date: '', amount_cents: 1000, narration: 'Fees' },
    ]);
  });
});

describe('findReference', () => {
  test.each([
    ['paid INV-77 and PV-100', 'INV-77'],
    ['Receipt 12 for PV1234', 'Receipt 12'],
    ['PV1234 then AB-5678', 'AB-5678'],
    ['PV1234 VR9999', 'PV1234'],
    ['PV1234 RM2500 total', null],
    ['RM2500 PV1234', 'PV1234'],
    ['MYR1000 only', null],
    ['item A-123', 'A-123'],
    ['nothing here', null],
  ])('%s → %s', (text, reference) => {
    expect(findReference(text)).toBe(reference);
  });
});

describe('findAmount', () => {
  test.each([
    ['Fee RM 1,200.50 and 3.00', 'RM 1,200.50'],
    ['Fee 1,200.50 and 3.00', '1,200.50'],
    ['Qty 3 at 12.99', '12.99'],
    ['Qty 3', '3'],
    ['none', null],
  ])('%s → %s', (text, amount) => {
    expect(findAmount(text)).toBe(amount);
  });
});
