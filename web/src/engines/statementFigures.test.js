import { describe, expect, it } from 'vitest';
import { formatAmount, round2 } from './amounts.js';
import {
  detectSourceFormat,
  parseQuickBooksBalanceSheet,
  parseQuickBooksProfitLoss,
  parseQuickBooksTrialBalance,
  parseWorkingPaperBalanceSheet,
  parseWorkingPaperProfitLoss,
  parseWorkingPaperTrialBalance,
  plainNumber,
  reconcileFigures,
} from './statementFigures.js';

describe('amounts', () => {
  it.each([
    [1.005, 1.01], [0.125, 0.13], [-1.005, -1], [2.5, 2.5], [1234.567, 1234.57], [NaN, 0], [Infinity, 0],
  ])('round2(%s) = %s', (value, expected) => {
    expect(round2(value)).toBe(expected);
  });

  it.each([
    [1234.5, '1,234.50'], [1234567.891, '1,234,567.89'], [-1000, '-1,000.00'], [0, '0.00'], [-0, '0.00'], [null, '0.00'],
    [undefined, '0.00'], ['12', '0.00'],
  ])('formatAmount(%s) = %s', (value, expected) => {
    expect(formatAmount(value)).toBe(expected);
  });

  it.each([
    ['RM 1,234.56', 1234.56], ['(1,000.00)', 1000], ['-250.5', -250.5], ['', 0], ['-', 0], ['abc', 0], [null, 0],
  ])('plainNumber(%s) = %s', (text, expected) => {
    expect(plainNumber(text)).toBe(expected);
  });
});

describe('detectSourceFormat', () => {
  it.each([
    ['page mark and a line of two amounts', 'PAGE : 1\n1,000.00 900.00\n', 'working_paper'],
    ['page mark and an account code', 'Page: 2\n1000/001 Cash at bank 500.00', 'working_paper'],
    ['account code needs a capital after it', 'PAGE: 2\n1000/001 cash 500.00', 'quickbooks'],
    ['two amounts without a page mark', '1,000.00 900.00', 'quickbooks'],
    ['QuickBooks export', 'Balance Sheet\nTotal Assets 1,000.00', 'quickbooks'],
    ['no text', undefined, 'quickbooks'],
  ])('%s', (_name, text, expected) => {
    expect(detectSourceFormat(text)).toBe(expected);
  });
});

describe('QuickBooks amount lines', () => {
  const itemsOf = (text) => parseQuickBooksProfitLoss(text).items.map(({ name, value, section }) => [name, value, section]);

  it.each([
    ['a bare number is no amount line', 'Income\nService income 1200', []],
    ['a bare number counts with RM', 'Income\nService income RM 1200', [['Service income', 1200, 'income']]],
    ['a trailing dash makes it negative', 'Income\nSales - 500.00', [['Sales', -500, 'income']]],
    ['a dash in the prefix makes it negative', 'Income\nRefunds -RM 20.50', [['Refunds', -20.5, 'income']]],
    ['grouped number without decimals counts', 'Expenses\nRent 1,200', [['Rent', 1200, 'expenses']]],
    ['lower-case rm is no prefix', 'Expenses\nRent rm 1200', []],
    ['commas alone are no amount', 'Expenses\nNotes ,,', []],
    ['an amount line named like a heading switches the section', 'Income\nExpenses 30.00\nRent 10.00', [['Expenses', 30, 'expenses'], ['Rent', 10, 'expenses']]],
    ['page-number lines are passed over', 'Income\n1/3\n-- 2 of 3 --\nSales 5.00', [['Sales', 5, 'income']]],
  ])('%s', (_name, text, expected) => {
    expect(itemsOf(text)).toEqual(expected);
  });
});

describe('QuickBooks statements', () => {
  it('reads the stated P&L totals', () => {
    const pl = parseQuickBooksProfitLoss([
      'Profit and Loss', 'Income', 'Sales 1,000.00', 'Service 500.00', 'Total for Income 1,500.00',
      'Cost of Sales', 'Purchases 300.00', 'Total Cost of Sales 300.00', 'Gross Profit 1,200.00',
      'Expenses', 'Rent 200.00', 'Total Expenses 200.00', 'Other Expenses', 'Penalty 50.00', 'Total Other Expenses 50.00',
      'Net Earnings 950.00',
    ].join('\n'));
    expect(pl.totals).toEqual({
      income: 1500, costOfSales: 300, grossProfit: 1200, expenses: 200, otherExpenses: 50, otherIncome: 0, taxation: 0, netEarnings: 950,
    });
    expect(pl.bySection).toEqual({ income: 1500, 'cost of sales': 300, expenses: 200, 'other expenses': 50 });
    expect(pl.items).toHaveLength(5);
  });

  it('derives P&L totals from the sections when none are stated', () => {
    const pl = parseQuickBooksProfitLoss('Pendapatan\nJualan 1,000.00\nKos Jualan\nBelian 400.00\nPerbelanjaan\nSewa 100.00\nMisc 1.00');
    expect(pl.totals).toMatchObject({ income: 1000, costOfSales: 400, grossProfit: 600, expenses: 101, netEarnings: 499 });
  });

  it('takes the longest heading prefix: "aset semasa" is current assets, "pendapatan bersih" net earnings', () => {
    const bs = parseQuickBooksBalanceSheet('Aset\nAset Semasa\nTunai 100.00');
    expect(bs.items[0].section).toBe('current assets');
    const pl = parseQuickBooksProfitLoss('Pendapatan Bersih\nLain 7.00');
    expect(pl.items[0].section).toBe('net earnings');
  });

  it('reads the balance sheet totals, "Total Liabilities" overwriting the current liabilities', () => {
    const bs = parseQuickBooksBalanceSheet([
      'Assets', 'Current Assets', 'Cash 100.00', 'Total Current Assets 100.00',
      'Fixed Assets', 'Van 900.00', 'Total Fixed Assets 900.00', 'Total Assets 1,000.00',
      'Liabilities and Equity', 'Current Liabilities', 'Payables 150.00', 'Total Current Liabilities 150.00',
      'Loan 50.00', 'Total Liabilities 200.00', "Shareholders' Equity", 'Share capital 500.00', 'Retained Earnings 200.00',
      'Net Income 100.00', "Total Shareholders' Equity 800.00", 'Total Liabilities and Equity 1,000.00',
      'Total Something Else 5.00',
    ].join('\n'));
    expect(bs.totals).toEqual({
      currentAssets: 100, longTermAssets: 900, totalAssets: 1000, currentLiabilities: 200, equity: 800, totalLiabilitiesEquity: 1000,
    });
    expect(bs.netIncome).toBe(100);
    expect(bs.items.map((item) => item.name)).toEqual(['Cash', 'Van', 'Payables', 'Loan', 'Share capital', 'Retained Earnings']);
  });

  it('derives equity from its items plus the net income when nothing is stated', () => {
    const bs = parseQuickBooksBalanceSheet('Equity\nShare capital 500.00\nNet Income 25.50\nCurrent Liabilities\nTax 4.50');
    expect(bs.totals).toMatchObject({ equity: 525.5, currentLiabilities: 4.5, totalLiabilitiesEquity: 530, totalAssets: 0 });
  });

  it('reads trial balance accounts without totals and column titles', () => {
    const tb = parseQuickBooksTrialBalance('Trial Balance\nFull name Debit Credit\nDebit 1.00\nCash at bank 1,000.00\nSales -2,000.00\nTOTAL 3,000.00');
    expect(tb.accounts.map(({ name, value, section }) => [name, value, section])).toEqual([['Cash at bank', 1000, null], ['Sales', -2000, null]]);
  });
});

const WP_PL = [
  'ACME SDN BHD   PAGE: 2',
  'PROFIT AND LOSS ACCOUNT FOR THE YEAR ENDED 31 DECEMBER 2025',
  'SALES', 'Sales 100,000.00 80,000.00', '100,000.00 80,000.00',
  'COST OF SALES', 'Purchases 40,000.00 30,000.00',
  'GROSS PROFIT 60,000.00 50,000.00',
  'EXPENSES', 'Salaries 30,000.00 25,000.00', 'Rental (office) 15,000.00 12,000.00',
  'NET PROFIT BEFORE TAXATION 15,000.00 13,000.00',
  'TAXATION', 'Income tax 5,000.00 4,000.00',
  'NET PROFIT AFTER TAXATION 10,000.00 9,000.00',
  'RETAINED PROFIT B/F 10,000.00',
].join('\n');

const wpBalanceSheet = (retained) => [
  'ACME SDN BHD', 'BALANCE SHEET AS AT 31 DECEMBER 2025   PAGE: 1',
  'FIXED ASSETS', 'Motor vehicle 80,000.00 90,000.00', '80,000.00 90,000.00',
  'CURRENT ASSETS', 'Cash at bank 20,000.00 10,000.00', 'Trade receivables 30,000.00 25,000.00',
  'CURRENT LIABILITIES', 'Trade payables 10,000.00 15,000.00',
  'FINANCED BY', 'Share capital 100,000.00 100,000.00', `Retained profit ${retained}`,
].join('\n');

const WP_TB = [
  'ACME SDN BHD   PAGE: 1', 'TRIAL BALANCE AS AT 31 DECEMBER 2025', 'A/C NO DESCRIPTION DEBIT CREDIT', '(RM)',
  '1000/001 Cash at bank 20,000.00', '2000/001 Trade payables 10,000.00 0.00', '10,000.00 3000/002 Retained profit',
  '4000/001 Sales (local) 100,000.00', '5000/001 Purchases 40,000.00', '9000/001 Total adjustments 1.00', 'TOTAL 150,000.00 150,000.00',
].join('\n');

describe('working papers', () => {
  it('reads the P&L: NET PROFIT AFTER TAXATION is the net earnings, other net profit lines are dropped', () => {
    const pl = parseWorkingPaperProfitLoss(WP_PL);
    expect(detectSourceFormat(WP_PL)).toBe('working_paper');
    expect(pl.totals).toEqual({
      income: 100000, costOfSales: 40000, grossProfit: 60000, expenses: 45000, otherExpenses: 0, otherIncome: 0, taxation: 5000, netEarnings: 10000,
    });
    expect(pl.items.map((item) => item.name)).toEqual(['Sales', 'Purchases', 'Salaries', 'Rental office', 'Income tax']);
    expect(pl.items[0].prior).toBe(80000);
    expect(Object.values(pl.priorTotals).every((value) => value === null)).toBe(true);
  });

  it('reads the balance sheet with stated section totals, priors and the retained roll-forward', () => {
    const bs = parseWorkingPaperBalanceSheet(wpBalanceSheet('20,000.00 10,000.00'));
    expect(bs.totals).toEqual({
      currentAssets: 50000, longTermAssets: 80000, totalAssets: 130000, currentLiabilities: 10000, equity: 120000, totalLiabilitiesEquity: 130000,
    });
    expect(bs.priorTotals).toEqual({
      currentAssets: 35000, longTermAssets: 90000, totalAssets: 125000, currentLiabilities: 15000, equity: 110000, totalLiabilitiesEquity: 125000,
    });
    expect(bs.netIncome).toBe(10000);
  });

  it('leaves a section without priors at null, and no prior at all gives null totals', () => {
    const bs = parseWorkingPaperBalanceSheet('PAGE: 1\nCURRENT ASSETS\nCash 10.00\nNOTES\nOrphan 5.00');
    expect(bs.priorTotals).toMatchObject({ currentAssets: null, totalAssets: null, totalLiabilitiesEquity: null });
    expect(bs.items.map((item) => item.section)).toEqual(['current assets', null]);
  });

  it('reads trial balance accounts in both layouts and skips titles and totals', () => {
    const tb = parseWorkingPaperTrialBalance(WP_TB);
    expect(tb.accounts.map(({ name, value }) => [name, value])).toEqual([
      ['Cash at bank', 20000], ['Trade payables', 10000], ['Retained profit', 10000], ['Sales local', 100000], ['Purchases', 40000],
    ]);
  });
});

const QB_BS = (assets, liabilitiesEquity) => `Balance Sheet\nCurrent Assets\nCash at bank ${assets}\nTotal Assets ${assets}\n`
  + `Equity\nShare capital ${liabilitiesEquity}\nTotal Liabilities and Equity ${liabilitiesEquity}`;
const QB_PL = 'Profit and Loss\nIncome\nSales 1,000.00\nExpenses\nRent 400.00\nNet Earnings 600.00';

describe('reconcileFigures', () => {
  it('passes all four checks with their exact notes', () => {
    const result = reconcileFigures({
      bsText: `${QB_BS('1,600.00', '1,000.00')}\nNet Income 600.00`.replace('Total Liabilities and Equity 1,000.00', 'Total Liabilities and Equity 1,600.00'),
      plText: QB_PL,
      tbText: 'Trial Balance\nCash at bank -1,600.00\nSales 1,000.00\nRent 400.00',
    });
    expect(result.notes).toEqual([
      { severity: 'pass', role: 'balance_sheet', message: 'Balance Sheet balances: Assets 1,600.00 = Liabilities + Equity 1,600.00.' },
      {
        severity: 'pass',
        role: 'profit_loss',
        message: 'Profit or Loss ties: Gross Profit 1,000.00 + Other Income 0.00 - Expenses 400.00 - Other 0.00 - Tax 0.00 = Net Earnings 600.00.',
      },
      { severity: 'pass', role: 'tie_out', message: 'Net Income ties across statements: BS 600.00 = P&L Net Earnings 600.00.' },
      { severity: 'pass', role: 'trial_balance', message: '3/3 account balances agree between Trial Balance and BS/P&L.' },
    ]);
    expect(result.verdict).toBe('GREEN');
    expect(result.ok).toBe(true);
    expect(result.tieOuts).toEqual({ bsBalanced: true, plNets: true, incomeFlows: true, crossMatch: { compared: 3, matches: 3, mismatches: 0 } });
    expect(result.figures.trialBalance).toMatchObject({ accountCount: 3, format: 'quickbooks' });
    expect(result.materiality.overall).toBe(20);
  });

  it.each([
    ['0.01 apart balances', '1,000.01', '1,000.00', 'pass', 'GREEN'],
    ['0.02 apart does not', '1,000.02', '1,000.00', 'error', 'RED'],
  ])('balance sheet %s', (_name, assets, liabilities, severity, verdict) => {
    const result = reconcileFigures({ bsText: QB_BS(assets, liabilities), plText: QB_PL });
    expect(result.notes[0].severity).toBe(severity);
    expect(result.verdict).toBe(verdict);
  });

  it('writes the failing notes with both sides', () => {
    const result = reconcileFigures({
      bsText: `${QB_BS('1,000.02', '1,000.00')}\nNet Income 500.00`,
      plText: 'Income\nSales 1,000.00\nExpenses\nRent 400.00\nNet Earnings 700.00',
    });
    expect(result.notes.map((note) => [note.severity, note.message])).toEqual([
      ['error', 'Balance Sheet does NOT balance: Assets 1,000.02 vs Liabilities + Equity 1,000.00.'],
      ['error', 'Profit or Loss does NOT tie: computed 600.00 vs stated Net Earnings 700.00.'],
      ['error', 'Net Income MISMATCH across statements: BS 500.00 vs P&L 700.00.'],
    ]);
    expect(result.tieOuts).toMatchObject({ bsBalanced: false, plNets: false, incomeFlows: false, crossMatch: null });
  });

  it('without a TB runs three checks at most and leaves the cross-match null', () => {
    const result = reconcileFigures({ bsText: QB_BS('1,000.00', '1,000.00'), plText: QB_PL });
    expect(result.notes.map((note) => note.role)).toEqual(['balance_sheet', 'profit_loss']);
    expect(result.tieOuts.incomeFlows).toBeNull();
    expect(result.figures.trialBalance).toBeNull();
  });

  it('a working-paper net income that differs is a warning about dividends, not an error', () => {
    const result = reconcileFigures({ bsText: wpBalanceSheet('50,000.00 30,000.00'), plText: WP_PL.replace('NET PROFIT AFTER TAXATION 10,000.00', 'NET PROFIT AFTER TAXATION 25,000.00') });
    const tie = result.notes.find((note) => note.role === 'tie_out');
    expect(tie).toEqual({
      severity: 'warning',
      role: 'tie_out',
      message: 'Net Income differs across statements: BS retained roll-forward 20,000.00 vs P&L Net Earnings 25,000.00. '
        + 'This may reflect dividends declared in the period; review the equity note.',
    });
  });

  it('cross-matches a working-paper TB against the retained profit brought forward', () => {
    const result = reconcileFigures({ tbText: WP_TB, bsText: wpBalanceSheet('20,000.00 10,000.00'), plText: WP_PL });
    expect(result.tieOuts.crossMatch).toEqual({ compared: 4, matches: 4, mismatches: 0 });
    expect(result.verdict).toBe('GREEN');
  });

  it('reports a partial cross-match as a warning and names no match when no account names meet', () => {
    const partial = reconcileFigures({ tbText: 'Cash at bank 999.00\nSales 1,000.00', bsText: QB_BS('1,000.00', '1,000.00'), plText: QB_PL });
    expect(partial.notes[2]).toEqual({ severity: 'warning', role: 'trial_balance', message: '1/2 account balances agree between Trial Balance and BS/P&L.' });
    expect(partial.verdict).toBe('YELLOW');
    const none = reconcileFigures({ tbText: 'Bank 5.00', bsText: QB_BS('1,000.00', '1,000.00'), plText: QB_PL });
    expect(none.notes[2]).toEqual({ severity: 'pass', role: 'trial_balance', message: 'No cross-matching possible (account names differ between TB and statements).' });
  });

  it('statements whose only amounts are page lines give zero totals that balance', () => {
    const result = reconcileFigures({ bsText: 'Balance Sheet\n1/3\n2/3', plText: 'Profit and Loss\n3/3' });
    expect(result.figures.bs.totals.totalAssets).toBe(0);
    expect(result.figures.pl.totals.netEarnings).toBe(0);
    expect(result.verdict).toBe('GREEN');
    expect(result.materiality.overall).toBe(0);
  });
});
