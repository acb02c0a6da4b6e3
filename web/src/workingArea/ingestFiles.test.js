import { describe, expect, test, vi } from 'vitest';
import { readSpreadsheetRows } from '../files/sheetCells.js';
import { NO_PDF_TEXT, NO_SHEET_ROWS, PDF_NO_ROWS, PDF_ROSTER, PDF_ROWS, batchFromEntries, readIngestFile } from './ingestFiles.js';

const file = (name) => ({ name });

function readers({ sheets = {}, pdfs = {} } = {}) {
  return {
    // What the spreadsheet worker answers for these rows.
    readSpreadsheet: vi.fn(async ({ name }) => {
      if (sheets[name] instanceof Error) throw sheets[name];
      return readSpreadsheetRows(sheets[name], name);
    }),
    extractPdfText: vi.fn(async ({ name }) => pdfs[name]),
    logEntry: vi.fn(),
  };
}

const LEDGER = [['MAJU PLT'], ['Invoice No', 'Amount', 'Colour'], ['INV-1', '10.00', 'red'], ['INV-2', '5', '']];

describe('readIngestFile', () => {
  test('a spreadsheet ledger', async () => {
    const item = await readIngestFile(file('gl.xlsx'), readers({ sheets: { 'gl.xlsx': LEDGER } }));
    expect(item).toMatchObject({
      kind: 'excel', error: null, hints: { company_name: 'MAJU PLT', entity_type: 'PLT', employee_count: null },
      result: { mappedColumns: { 'Invoice No': 'invoice_num', Amount: 'amount_cents' }, unmapped: ['Colour'] },
    });
    expect(item.result.records).toHaveLength(2);
  });

  test('a spreadsheet roster', async () => {
    const item = await readIngestFile(file('kwsp.csv'), readers({ sheets: { 'kwsp.csv': [['Nama'], ['Ali'], ['ALI'], ['Siti']] } }));
    expect(item).toMatchObject({ kind: 'roster', employeeNames: ['Ali', 'Siti'], hints: { employee_count: 2 }, result: null });
  });

  test('a PDF ledger: its first 30 lines are hints, unread lines are kept', async () => {
    const lines = ['XYZ SDN BHD Page 1', ...Array.from({ length: 40 }, (_, i) => `Note ${i}`), '12/01/2026 Office rent RM1,500.00'];
    const item = await readIngestFile(file('gl.PDF'), readers({ pdfs: { 'gl.PDF': lines.join('\n') } }));
    expect(item).toMatchObject({ kind: 'pdf', error: null, hints: { company_name: 'XYZ SDN BHD', entity_type: 'Sdn Bhd' } });
    expect(item.result).toMatchObject({ totalRows: 0, skippedRows: 41, warnings: [PDF_ROWS], mappedColumns: {}, unmapped: [] });
    expect(item.result.companyHints).toHaveLength(30);
    expect(item.skippedLines).toHaveLength(41);
  });

  test('a PDF without rows warns; a roster word within the first 1500 characters makes it a roster', async () => {
    const plain = await readIngestFile(file('notes.pdf'), readers({ pdfs: { 'notes.pdf': 'Minutes of meeting' } }));
    expect(plain.result.warnings).toEqual([PDF_NO_ROWS]);
    const early = `${'x'.repeat(1490)} EPF list`;
    const roster = await readIngestFile(file('march.pdf'), readers({ pdfs: { 'march.pdf': early } }));
    expect(roster).toMatchObject({ kind: 'roster', employeeNames: [], warnings: [PDF_ROSTER], hints: { employee_count: null } });
    const late = `${'x'.repeat(1500)} EPF list`;
    expect((await readIngestFile(file('march.pdf'), readers({ pdfs: { 'march.pdf': late } }))).kind).toBe('pdf');
  });

  test.each([
    ['scan.pdf', { pdfs: { 'scan.pdf': ' \n ' } }, 'pdf', NO_PDF_TEXT],
    ['empty.xlsx', { sheets: { 'empty.xlsx': [['Colour'], ['red']] } }, 'excel', NO_SHEET_ROWS],
    ['locked.xls', { sheets: { 'locked.xls': new Error('Unsupported ZIP encryption') } }, 'excel', 'Unsupported ZIP encryption'],
  ])('%s fails with its text and is logged under upload', async (name, content, kind, text) => {
    const use = readers(content);
    expect(await readIngestFile(file(name), use)).toMatchObject({ name, kind, error: text, result: null });
    expect(use.logEntry).toHaveBeenCalledWith({ level: 'error', source: 'upload', message: `Ingest failed — ${name}`, detail: text });
  });
});

test('the batch: rows of readable entries once per invoice, first company and entity, roster names merged', () => {
  const entry = (fields) => ({ error: null, result: null, employeeNames: [], hints: { company_name: null, entity_type: null }, ...fields });
  const batch = batchFromEntries([
    entry({ error: 'failed', hints: { company_name: 'FAILED SDN BHD', entity_type: 'Sdn Bhd' } }),
    entry({ result: { records: [{ invoice_num: 'A' }, { invoice_num: 'B' }] }, hints: { company_name: null, entity_type: 'PLT' } }),
    entry({ result: { records: [{ invoice_num: 'A' }] }, hints: { company_name: 'FIRST SDN BHD', entity_type: 'Sdn Bhd' } }),
    entry({ employeeNames: ['Siti  Aminah', 'Ali'] }),
    entry({ employeeNames: ['siti aminah'] }),
  ]);
  expect(batch).toEqual({
    records: [{ invoice_num: 'A' }, { invoice_num: 'B' }],
    duplicates: 1,
    hints: { company_name: 'FIRST SDN BHD', entity_type: 'PLT', employee_count: 2 },
  });
  expect(batchFromEntries([]).hints.employee_count).toBeNull();
});
