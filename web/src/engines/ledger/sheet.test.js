import { describe, expect, test } from 'vitest';
import { detectCompanyName } from './company.js';
import { mapColumns, parseLedgerSheet } from './sheet.js';

describe('parseLedgerSheet', () => {
  test('a title block above the header gives hints, the header row is found by its synonyms', () => {
    const rows = [
      ['XYZ SDN BHD', '', ''],
      ['General Ledger', '', ''],
      ['', '', ''],
      ['Date', 'Invoice No', 'Amount'],
      ['12/01/2026', 'INV-001', '1,500.00'],
      ['', '', ''],
      [45000, 'INV-002', 99.5],
      ['', '', 0],
      ['not a date', '', '12.00'],
    ];
    const result = parseLedgerSheet(rows);
    expect(result.companyHints).toEqual(['XYZ SDN BHD', 'General Ledger']);
    expect(detectCompanyName(result.companyHints)).toBe('XYZ SDN BHD');
    expect(result.mappedColumns).toEqual({ Date: 'invoice_date', 'Invoice No': 'invoice_num', Amount: 'amount_cents' });
    expect(result.unmapped).toEqual([]);
    expect(result.warnings).toEqual([]);
    expect(result.totalRows).toBe(9);
    expect(result.skippedRows).toBe(1);
    expect(result.records.map(({ invoice_num, invoice_date, amount_cents }) => [invoice_num, invoice_date, amount_cents])).toEqual([
      ['INV-001', '2026-01-12', 150000],
      ['INV-002', '2023-03-15', 9950],
      ['', '', 1200],
    ]);
    expect(result.records[0]).toEqual({
      invoice_num: 'INV-001', voucher_ref: '', invoice_date: '2026-01-12', entry_date: '', amount_cents: 150000,
      tax_code: '', lhdn_uuid: null, sst_registration: null, coa_account_code: '', narration: '',
    });
  });

  test.each([
    ['Tax and SST', ['Invoice', 'Tax', 'SST'], { Invoice: 'invoice_num', Tax: 'tax_code', SST: 'sst_registration' }, []],
    ['SST alone is the tax code', ['Inv', 'SST'], { Inv: 'invoice_num', SST: 'tax_code' }, []],
    ['two Amounts: the left one wins', ['Amount (RM)', 'Amount'], { 'Amount (RM)': 'amount_cents' }, ['Amount']],
    ['empty and unknown headers', ['Doc No.', '', 'Colour'], { 'Doc No.': 'invoice_num' }, ['', 'Colour']],
  ])('%s', (_, headers, mapped, unmapped) => {
    const { columns, unmapped: left } = mapColumns(headers);
    expect(Object.fromEntries(columns.map(({ header, field }) => [header, field]))).toEqual(mapped);
    expect(left).toEqual(unmapped);
  });

  test('unmapped columns are named in one warning', () => {
    expect(parseLedgerSheet([['Invoice', 'Colour'], ['A', 'red']]).warnings).toEqual(['Unmapped column: Colour']);
    expect(parseLedgerSheet([['Invoice', 'Colour', 'Size'], ['A', 'red', 1]]).warnings).toEqual(['Unmapped columns: Colour, Size']);
  });

  test('cells are read by their field: optional texts become null when blank, unreadable dates stay empty', () => {
    const rows = [
      ['Invoice', 'LHDN UUID', 'SST No', 'Entry Date', 'COA', 'Remarks', 'Amount'],
      [1001, '  ', ' W10-1808-32000123 ', '31/13/2026', 4100, '  Office rent ', '(500.00)'],
    ];
    expect(parseLedgerSheet(rows).records).toEqual([{
      invoice_num: '1001', voucher_ref: '', invoice_date: '', entry_date: '', amount_cents: -50000, tax_code: '',
      lhdn_uuid: null, sst_registration: 'W10-1808-32000123', coa_account_code: '4100', narration: 'Office rent',
    }]);
  });

  test('with no hit the first row is the header; no sheet and no rows', () => {
    expect(parseLedgerSheet([['a', 'b'], ['x', 'y']]).unmapped).toEqual(['a', 'b']);
    expect(parseLedgerSheet(null)).toMatchObject({ records: [], warnings: ['No worksheet found in the file.'], totalRows: 0 });
    expect(parseLedgerSheet([])).toMatchObject({ records: [], mappedColumns: {}, companyHints: [] });
  });

  test('the title block stops once 20 texts are held, a row taken whole', () => {
    const title = Array.from({ length: 30 }, (_, i) => [`T${i}a`, `T${i}b`, `T${i}c`]);
    const result = parseLedgerSheet([...title, ['Invoice', 'Amount', 'Date']]);
    expect(result.companyHints).toHaveLength(21);
  });
});
