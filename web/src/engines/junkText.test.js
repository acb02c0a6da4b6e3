// Whatever a PDF yields, the report engine answers with notes and zeros: it
// never throws and never stalls on a huge line.
import { describe, expect, it } from 'vitest';
import { detectDocumentRole, detectFye, findDates, runGatekeeper } from './documentRoles.js';
import {
  detectSourceFormat,
  parseQuickBooksBalanceSheet,
  parseQuickBooksProfitLoss,
  parseQuickBooksTrialBalance,
  parseWorkingPaperBalanceSheet,
  parseWorkingPaperProfitLoss,
  parseWorkingPaperTrialBalance,
  reconcileFigures,
} from './statementFigures.js';
import { buildStatementsPackage } from './statementsPackage.js';

const HUGE = 200_000;

const JUNK = [
  ['empty', ''],
  ['blanks and line ends', ' \t\r\n\r\n  '],
  ['control characters', '\u0000\u0001\u0007\uFFFF'],
  ['Chinese and emoji', '资产负债表 😀 利润表 💰 31日12月2025'],
  ['one huge line of letters', 'x'.repeat(HUGE)],
  ['one huge number', '9'.repeat(HUGE)],
  ['one huge run of digits and commas', '1,'.repeat(HUGE / 2)],
  ['huge digits then a word', `${'1'.repeat(HUGE)} total`],
  ['two huge numbers', `${'1'.repeat(HUGE / 2)} ${'2'.repeat(HUGE / 2)}`],
  ['a 400-digit amount', `Cash RM ${'9'.repeat(400)}.00`],
  ['huge blanks after a digit', `1${' '.repeat(HUGE)}x`],
  ['account code with many amounts', `1000/001 Cash ${'1.00 '.repeat(HUGE / 10)}x`],
  ['page lines only', '1/1\n'.repeat(10_000)],
  ['slashes and dots', '/.-'.repeat(HUGE / 3)],
  ['markers without dates', 'as at\nyear ended\n'.repeat(2000)],
  ['headings without amounts', 'Income\nExpenses\nAssets\nEquity\nTotal'],
  ['lone surrogates', '\uD800\uDC00\uDFFF'],
  ['not a string', 42],
  ['null', null],
  ['an object', { text: 'Balance Sheet' }],
];

const isFiniteNumber = (value) => typeof value === 'number' && Number.isFinite(value);

describe.each(JUNK)('%s', { timeout: 30_000 }, (_name, text) => {
  it('gives roles, dates and a gatekeeper verdict', () => {
    expect(() => detectDocumentRole(text)).not.toThrow();
    expect(Array.isArray(findDates(text))).toBe(true);
    const fye = detectFye(text);
    const gatekeeper = runGatekeeper([{ filename: 'junk.pdf', ok: true, text, detected: detectDocumentRole(text), fye }]);
    expect(gatekeeper.verdict).toBe('RED');
    expect(gatekeeper.summary.notes.length).toBeGreaterThan(0);
  });

  it('parses to finite totals and reconciles with notes', () => {
    expect(['quickbooks', 'working_paper']).toContain(detectSourceFormat(text));
    for (const parse of [parseQuickBooksProfitLoss, parseQuickBooksBalanceSheet, parseWorkingPaperProfitLoss, parseWorkingPaperBalanceSheet]) {
      const { totals, items } = parse(text);
      expect(Object.values(totals).every(isFiniteNumber)).toBe(true);
      expect(items.every((item) => isFiniteNumber(item.value))).toBe(true);
    }
    for (const parse of [parseQuickBooksTrialBalance, parseWorkingPaperTrialBalance]) {
      expect(parse(text).accounts.every((account) => isFiniteNumber(account.value))).toBe(true);
    }
    const figures = reconcileFigures({ tbText: text, bsText: text, plText: text });
    expect(['GREEN', 'YELLOW', 'RED']).toContain(figures.verdict);
    expect(figures.notes.length).toBeGreaterThanOrEqual(2);
    expect(isFiniteNumber(figures.materiality.overall)).toBe(true);
  });

  it('builds a package or a refusal', () => {
    const figures = reconcileFigures({ bsText: text, plText: text });
    const gatekeeper = { verdict: 'GREEN', fyeCanonical: null, summary: { notes: [] } };
    const result = buildStatementsPackage({ gatekeeper, figures, company: text, firm: { firmName: text }, profile: { directors: text, place: text } });
    expect(typeof result.ok).toBe('boolean');
  });
});

it('takes no particulars at all', () => {
  expect(buildStatementsPackage()).toMatchObject({ ok: false, verdict: 'RED', reasons: [] });
  expect(reconcileFigures().verdict).toBe('GREEN');
  expect(runGatekeeper(undefined).verdict).toBe('RED');
});
