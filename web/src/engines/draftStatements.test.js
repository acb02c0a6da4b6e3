import { describe, expect, test } from 'vitest';
import { readDraftStatements } from './draftStatements.js';

const STATEMENTS = [
  'Note 1 to the financial statements',
  'MAJU   JAYA TRADING SDN. BHD.',
  'Registration No. 201901012345 ( 1234567-A )',
  'Statement of comprehensive income for the financial year ended 31 December 2025',
  '',
  'Revenue 4 1,500,399 1,200,000',
  'Total assets 2,332,012.55 2,100,000.00',
  'Profit / (loss) before taxation (75,146.55) 12,000',
].join('\n');

describe('readDraftStatements', () => {
  test('identifiers, figures and the lines they came from', () => {
    const reading = readDraftStatements(STATEMENTS);
    expect(reading).toMatchObject({
      companyName: 'MAJU JAYA TRADING SDN. BHD.',
      regNo: '201901012345 (1234567-A)',
      fyeIso: '2025-12-31',
      fyeYear: 2025,
    });
    // The note number comes first on the revenue line: it is read as the
    // current year, for the user to correct.
    expect(reading.cy).toEqual({
      revenue: { cents: 400, rm: '4', found: true },
      totalAssets: { cents: 233201255, rm: '2,332,012.55', found: true },
      pbt: { cents: -7514655, rm: '(75,146.55)', found: true },
    });
    expect(reading.py.revenue).toEqual({ cents: 150039900, rm: '1,500,399', found: true });
    expect(reading.py.pbt.cents).toBe(1200000);
    expect(reading.evidence.map(({ label }) => label)).toEqual([
      'Registration number', 'Financial year end', 'Total revenue', 'Total assets', 'Profit before tax',
    ]);
    expect(reading.evidence[2].line).toBe('Revenue 4 1,500,399 1,200,000');
  });

  test.each([
    ['For the financial year ended 31 December 2025', '2025-12-31'],
    ['FYE: 31/12/25', '2025-12-31'],
    ['fye=30/6/2024', '2024-06-30'],
    ['financial years ended on 30 Jun. 2024\nFYE: 31/12/25', '2024-06-30'],
    ['For the financial year ended 31 Foo 2025\nFYE 31/03/2026', '2026-03-31'],
    ['FYE: 45/12/25', null],
  ])('year end of %j', (text, fyeIso) => {
    expect(readDraftStatements(text).fyeIso).toBe(fyeIso);
  });

  test('without a second number there is no prior year; missing lines are not found', () => {
    const reading = readDraftStatements('ACME LLP\nTurnover 120,000.00\nnotes to the accounts\n');
    expect(reading.companyName).toBe('ACME LLP');
    expect(reading.py).toBeNull();
    expect(reading.cy.revenue).toEqual({ cents: 12000000, rm: '120,000.00', found: true });
    expect(reading.cy.totalAssets).toEqual({ cents: null, rm: '', found: false });
    expect(readDraftStatements('Revenue 10 20\nTotal assets 5').py.totalAssets).toEqual({ cents: null, rm: '', found: false });
  });

  test('the company is taken from the first 20 lines only, never from a note heading', () => {
    const filler = Array.from({ length: 20 }, (_, i) => `line ${i}`);
    expect(readDraftStatements([...filler, 'LATE SDN BHD'].join('\n')).companyName).toBeNull();
    expect(readDraftStatements('Note 3 Berhad shares\nTeguh Berhad').companyName).toBe('Teguh Berhad');
  });
});
