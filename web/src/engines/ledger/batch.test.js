import { expect, test } from 'vitest';
import { assembleBatch, estimateFye } from './batch.js';
import { parseLedgerPdfText } from './pdfLedger.js';

const row = (invoice_num, narration = '') => ({ invoice_num, narration });

test('the first row of each invoice number wins across files, the rest count as duplicates', () => {
  const pdfRows = (text) => parseLedgerPdfText(text).records;
  const { records, duplicates } = assembleBatch([
    [row('INV-1', 'first file'), row(''), row('INV-2')],
    [row('INV-1', 'second file'), row('')],
    pdfRows('12/01/2026 Office rent RM1,500.00'),
    pdfRows('12/01/2026 Office rent RM1,500.00'),
  ]);
  expect(records.map(({ invoice_num, narration }) => [invoice_num, narration])).toEqual([
    ['INV-1', 'first file'], ['', ''], ['INV-2', ''], ['UNREF-1', 'Office rent'],
  ]);
  expect(duplicates).toBe(3);
});

test.each([
  [[{ invoice_date: '2026-02-10', entry_date: '' }, { invoice_date: '2025-12-01', entry_date: '2026-01-05' }], '2026-02-28'],
  [[{ invoice_date: '2024-02-10', entry_date: '' }], '2024-02-29'],
  [[{ invoice_date: '2100-02-03', entry_date: '' }], '2100-02-28'],
  [[{ invoice_date: '', entry_date: '2025-06-30' }], '2025-06-30'],
  [[{ invoice_date: '', entry_date: '' }], null],
  [[], null],
])('estimateFye of %j is %j', (records, fye) => {
  expect(estimateFye(records)).toBe(fye);
});
