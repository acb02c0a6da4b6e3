import { describe, expect, it } from 'vitest';
import { detectDocumentRole, detectFye, findDates, runGatekeeper } from './documentRoles.js';

describe('detectDocumentRole', () => {
  const cases = [
    ['English title', 'ACME SDN BHD\nTRIAL BALANCE AS AT 31/12/2025', 'trial_balance', 1],
    ['Malay title', 'Syarikat ABC\nImbangan Duga pada 31.12.2025', 'trial_balance', 1],
    ['hyphen and blanks normalised', 'KUNCI   KIRA–KIRA', 'balance_sheet', 1],
    ['ampersand form', 'Profit & Loss for 2025', 'profit_loss', 1],
    ['nearer the start wins on equal hits', 'Profit & Loss\nsee also the Balance Sheet', 'profit_loss', 1],
    ['nearer the start wins the other way', 'Balance Sheet\nwith the Profit & Loss attached', 'balance_sheet', 1],
    ['two hits beat one wherever they stand', 'Balance Sheet\nProfit and Loss\nIncome Statement', 'profit_loss', 2],
    ['ledger in Malay', 'LEJAR AM 2025', 'general_ledger', 1],
    ['nothing to find', 'Invoice no. 42', null, 0],
    ['keyword past the first 1500 characters', `${'x '.repeat(760)}General Ledger`, null, 0],
  ];
  it.each(cases)('%s', (_name, text, key, hits) => {
    const role = detectDocumentRole(text);
    expect(role?.key ?? null).toBe(key);
    if (key) expect(role.score.hits).toBe(hits);
  });

  it('reports the matched keywords, the label and the first position', () => {
    expect(detectDocumentRole('abc profit and loss and income statement')).toEqual({
      key: 'profit_loss',
      label: 'Profit and Loss',
      matched: ['Profit and Loss', 'Income Statement'],
      score: { hits: 2, firstAt: 4 },
    });
  });
});

const ymd = (hit) => (hit ? `${hit.year}-${hit.month}-${hit.day}` : null);

describe('findDates', () => {
  const cases = [
    ['ordinal and two-digit year', 'For the year ended 30th June 24', ['2024-6-30']],
    ['numeric with two-digit year', 'as at 31.12.25', ['2025-12-31']],
    ['1985 is outside the range', 'as at 31.12.85', []],
    ['month-first when the middle cannot be a month', '12/31/2025', ['2025-12-31']],
    ['day-first when both could be', '05/06/2025', ['2025-6-5']],
    ['Malay month words', '31 Disember 2025 and 1 Ogos 2024', ['2025-12-31', '2024-8-1']],
    ['three-letter rule', '15 Sept. 2025, 30 Septembre 2025', ['2025-9-15', '2025-9-30']],
    ['unknown word passed over', '12 Foo 2025', []],
    ['text order across both kinds', 'from 01/01/2025 to 31 December 2025', ['2025-1-1', '2025-12-31']],
    ['day 32 passed over', '32 January 2025', []],
    ['no text', undefined, []],
  ];
  it.each(cases)('%s', (_name, text, expected) => {
    expect(findDates(text).map(ymd)).toEqual(expected);
  });

  it('gives the FYE key without source', () => {
    expect(findDates('31/12/2025')).toEqual([{ day: 31, month: 12, year: 2025, iso: '2025-12' }]);
  });
});

describe('detectFye', () => {
  const cases = [
    ['marker line', 'TRIAL BALANCE AS AT 31/12/2025', '2025-12', 'marker', 31],
    ['marker window takes the line before', '30 June 2025\nFor the financial year ended', '2025-06', 'marker', 30],
    ['marker window reaches four lines on', 'Year ended\na\nb\nc\n31.03.2025', '2025-03', 'marker', 31],
    ['date five lines on is out of the window, so the header date', 'Year ended\na\nb\nc\nd\n31.03.2025', '2025-03', 'header', 31],
    ['marker without a date goes on to the next marker', 'as at\n\n\n\n\n\n\nyear ended 31 May 2025', '2025-05', 'marker', 31],
    ['December heading without a marker', 'Statement\nDecember 2025\nTotal 1,000.00', '2025-12', 'period', 31],
    ['December 1890 is passed over for the header date', 'December 1890\nprinted 01/02/2025', '2025-02', 'header', 1],
    ['no date at all', 'Balance Sheet\nCash 100.00', null, null, null],
    ['empty text', '', null, null, null],
  ];
  it.each(cases)('%s', (_name, text, iso, source, day) => {
    const hit = detectFye(text);
    expect(hit?.iso ?? null).toBe(iso);
    expect(hit?.source ?? null).toBe(source);
    expect(hit?.day ?? null).toBe(day);
  });

  it('only reads the first 8000 characters', () => {
    expect(detectFye(`${'x'.repeat(8000)}\nas at 31/12/2025`)).toBeNull();
  });
});

const file = (filename, key, iso) => ({
  filename,
  ok: true,
  textLength: 10,
  text: '',
  detected: { key, label: key, matched: [], score: { hits: 1, firstAt: 0 } },
  fye: iso ? { day: 30, month: Number(iso.slice(5)), year: Number(iso.slice(0, 4)), iso, source: 'marker' } : null,
});

describe('runGatekeeper', () => {
  it('is GREEN with all four roles once and one FYE', () => {
    const result = runGatekeeper([
      file('tb.pdf', 'trial_balance', '2025-06'),
      file('bs.pdf', 'balance_sheet', '2025-06'),
      file('pl.pdf', 'profit_loss', '2025-06'),
      file('gl.pdf', 'general_ledger', '2025-06'),
    ]);
    expect(result).toMatchObject({
      verdict: 'GREEN', ok: true, processReady: true, allFourPresent: true, fyeConsistent: true, fyeCanonical: '2025-06',
      missingRoles: [], duplicateRoles: [],
      summary: { verdictLabel: 'Ready - all checks passed', notes: [] },
    });
    expect(result.perFile[0]).toEqual({ role: 'Trial Balance', key: 'trial_balance', filename: 'tb.pdf', fyeRaw: '30/6/2025', fyeMatched: true });
  });

  it('is YELLOW with a warning naming the ledger file that has no FYE', () => {
    const result = runGatekeeper([
      file('tb.pdf', 'trial_balance', '2025-12'),
      file('bs.pdf', 'balance_sheet', '2025-12'),
      file('pl.pdf', 'profit_loss', '2025-12'),
      file('ledger.pdf', 'general_ledger', null),
    ]);
    expect(result.verdict).toBe('YELLOW');
    expect(result.ok).toBe(false);
    expect(result.fyeConsistent).toBe(false);
    expect(result.summary).toEqual({
      verdictLabel: 'Review required - FYE discrepancy',
      notes: [{
        severity: 'warning',
        role: 'general_ledger',
        label: 'No FYE date found in ledger.pdf',
        message: 'No financial-year-end header date was detected in this file.',
      }],
    });
    expect(result.perFile[3]).toMatchObject({ fyeRaw: null, fyeMatched: false });
  });

  it('is RED with the missing role first, then the duplicated one', () => {
    const result = runGatekeeper([
      file('tb.pdf', 'trial_balance', '2025-12'),
      file('bs1.pdf', 'balance_sheet', '2025-12'),
      file('bs2.pdf', 'balance_sheet', '2024-12'),
      file('pl.pdf', 'profit_loss', '2025-12'),
    ]);
    expect(result.verdict).toBe('RED');
    expect(result.summary.verdictLabel).toBe('Blocked - required documents missing');
    expect(result.summary.notes).toEqual([
      { severity: 'error', role: 'General Ledger', message: 'General Ledger not detected in any uploaded file.' },
      { severity: 'error', role: 'Balance Sheet', message: 'Balance Sheet matched by more than one file; each role needs its own document.' },
    ]);
    expect(result.missingRoles).toEqual([{ key: 'general_ledger', label: 'General Ledger' }]);
    expect(result.duplicateRoles).toEqual([{ key: 'balance_sheet', label: 'Balance Sheet' }]);
    expect(result.perFile.map((entry) => entry.filename)).toEqual(['tb.pdf', 'bs1.pdf', 'pl.pdf']);
  });

  it('warns when the headers disagree, in order of first appearance', () => {
    const result = runGatekeeper([
      file('gl.pdf', 'general_ledger', '2024-12'),
      file('tb.pdf', 'trial_balance', '2025-12'),
      file('bs.pdf', 'balance_sheet', '2025-12'),
      file('pl.pdf', 'profit_loss', '2025-12'),
    ]);
    expect(result.verdict).toBe('YELLOW');
    expect(result.fyeCanonical).toBe('2025-12');
    expect(result.summary.notes).toEqual([{
      severity: 'warning', role: 'fye', label: 'FYE mismatch across documents', message: 'Headers disagree: 2025-12 vs 2024-12.',
    }]);
    expect(result.perFile.map((entry) => entry.fyeMatched)).toEqual([true, true, true, false]);
  });

  it('compares year and month only: 30/06/2025 and 01/06/2025 agree', () => {
    const inputs = [
      ['tb.pdf', 'Trial Balance as at 30/06/2025'],
      ['bs.pdf', 'Balance Sheet as at 01/06/2025'],
      ['pl.pdf', 'Profit and Loss for the year ended 30 June 2025'],
      ['gl.pdf', 'General Ledger period ended 30.06.2025'],
    ].map(([filename, text]) => ({ filename, ok: true, textLength: text.length, text, detected: detectDocumentRole(text), fye: detectFye(text) }));
    expect(runGatekeeper(inputs)).toMatchObject({ verdict: 'GREEN', fyeCanonical: '2025-06' });
  });

  it('is RED with all four missing when given nothing', () => {
    const result = runGatekeeper([]);
    expect(result.verdict).toBe('RED');
    expect(result.summary.notes).toHaveLength(4);
    expect(result.fyeCanonical).toBeNull();
  });
});
