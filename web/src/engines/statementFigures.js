// Figures read from the text of the trial balance, balance sheet and profit and
// loss statement, tied out against each other and graded. Two layouts are read:
// QuickBooks statement exports and page-numbered accountant's working papers.
// Amounts are ringgit as numbers rounded to two decimals.
import { formatAmount, round2 } from './amounts.js';
import { planningMateriality } from './auditorsReport.js';
import { textOf } from './documentRoles.js';

const TOLERANCE = 0.011;

const PAGE_NUMBER_LINES = [/^\d+\/\d+$/, /^\s*--?\s*\d+\s+of\s+\d+\s*--?\s*$/i];

// Trimmed, non-empty lines without the page-number lines.
function statementLines(text) {
  return textOf(text)
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line && !PAGE_NUMBER_LINES.some((pattern) => pattern.test(line)));
}

export function plainNumber(text) {
  const kept = String(text ?? '').replace(/[^\d.-]/g, '');
  if (kept === '' || kept === '-') return 0;
  const value = parseFloat(kept);
  return Number.isFinite(value) ? value : 0;
}

export function detectSourceFormat(text) {
  const source = textOf(text);
  const pageMark = /PAGE\s*:/i.test(source);
  const twoAmountLine = /^[\d,]+\.\d{2}[\s\t]+[\d,]+\.\d{2}/m.test(source);
  const accountCode = /\d{3,4}\/\d{2,3}\s+[A-Z]/.test(source);
  return pageMark && (twoAmountLine || accountCode) ? 'working_paper' : 'quickbooks';
}

// Section headings, tested as prefixes of a line's lower-cased text; the
// longest matching prefix wins, then the earlier section.
const QUICKBOOKS_HEADINGS = [
  { section: 'income', prefixes: ['income', 'revenue', 'pendapatan'], bs: false },
  { section: 'cost of sales', prefixes: ['cost of sales', 'cost of goods sold', 'kos jualan'], bs: false },
  { section: 'expenses', prefixes: ['expenses', 'belanja', 'perbelanjaan'], bs: false },
  { section: 'other expenses', prefixes: ['other expenses', 'other income and expenses', 'unrealized gain or loss'], bs: false },
  { section: 'gross profit', prefixes: ['gross profit', 'untung kasar'], bs: false },
  {
    section: 'net earnings',
    prefixes: ['net earnings', 'net income', 'net profit'],
    plOnly: ['pendapatan bersih', 'untung bersih'],
    bs: true,
  },
  { section: 'assets', prefixes: ['assets', 'aset'], bs: true },
  { section: 'current assets', prefixes: ['current assets', 'aset semasa'], bs: true },
  { section: 'long-term assets', prefixes: ['long-term assets', 'fixed assets', 'aset tetap', 'non-current assets'], bs: true },
  {
    section: 'liabilities and equity',
    prefixes: ['liabilities and shareholder', 'liabilities and shareholders', 'liabilities and equity', 'liabiliti dan ekuiti'],
    bs: true,
  },
  { section: 'current liabilities', prefixes: ['current liabilities', 'liabiliti semasa'], bs: true },
  { section: 'equity', prefixes: ['shareholders', "shareholder's", 'equity', 'ekuiti'], bs: true },
];

const QUICKBOOKS_PL_HEADINGS = QUICKBOOKS_HEADINGS.map((h) => ({ section: h.section, prefixes: [...h.prefixes, ...(h.plOnly ?? [])] }));
const QUICKBOOKS_BS_HEADINGS = QUICKBOOKS_HEADINGS.filter((h) => h.bs).map((h) => ({ section: h.section, prefixes: h.prefixes }));

const WORKING_PAPER_PL_HEADINGS = [
  { section: 'income', prefixes: ['sales', 'revenue', 'pendapatan'] },
  { section: 'other income', prefixes: ['other income'] },
  { section: 'cost of sales', prefixes: ['cost of goods sold', 'cost of sales'] },
  { section: 'expenses', prefixes: ['expenses'] },
  { section: 'taxation', prefixes: ['taxation'] },
];

const WORKING_PAPER_BS_HEADINGS = [
  { section: 'long-term assets', prefixes: ['fixed assets', 'long-term assets', 'non-current assets'] },
  { section: 'current assets', prefixes: ['current assets'] },
  { section: 'current liabilities', prefixes: ['current liabilities', 'long-term liabilities'] },
  { section: 'equity', prefixes: ['financed by', 'capital', 'shareholder', 'equity'] },
];

function headingOf(text, table) {
  const lower = text.toLowerCase().trim();
  let best = null;
  let bestLength = 0;
  for (const { section, prefixes } of table) {
    for (const prefix of prefixes) {
      if (prefix.length > bestLength && lower.startsWith(prefix)) {
        best = section;
        bestLength = prefix.length;
      }
    }
  }
  return best;
}

const QUICKBOOKS_AMOUNT = /([-]?\s*(?:RM|RM\$)\s*)?([\d,]+(?:\.\d{1,2})?)\s*$/;
// The amount and its prefix stand at the end of the line: only the line's tail
// is searched, so a huge line costs no more than a short one.
const AMOUNT_TAIL_CHARS = 96;

// A QuickBooks line that ends with an amount: { name, value }, or null.
function quickBooksLine(line) {
  const tailStart = Math.max(0, line.length - AMOUNT_TAIL_CHARS);
  const match = QUICKBOOKS_AMOUNT.exec(line.slice(tailStart));
  if (!match || !/\d/.test(match[2])) return null;
  const at = tailStart + match.index;
  const prefix = match[1] ?? '';
  const bare = !/[.,]/.test(match[2]);
  if (bare && !line.slice(at).includes('RM')) return null;
  const magnitude = parseFloat(match[2].replace(/,/g, ''));
  if (!Number.isFinite(magnitude)) return null;
  const before = line.slice(0, at).trim();
  const negative = before.endsWith('-') || prefix.includes('-');
  return { name: before.replace(/\s*-+$/, ''), value: negative ? -magnitude : magnitude };
}

// Amounts of two decimals. A run of digits and commas is taken whole, so the
// search stays linear on long runs without a decimal point.
const DIGIT_RUNS = /[\d,]+\.\d{2}|[\d,]+/g;
const isAmount = (run) => run.includes('.');

// A working-paper line with its amounts: { name, value, prior }, or null.
function workingPaperLine(line) {
  const amounts = [...line.matchAll(DIGIT_RUNS)].map((match) => match[0]).filter(isAmount).map(plainNumber);
  if (amounts.length === 0) return null;
  const name = line.replace(DIGIT_RUNS, (run) => (isAmount(run) ? ' ' : run)).replace(/[\t()]/g, ' ').replace(/\s+/g, ' ').trim();
  return { name, value: amounts[0], prior: amounts.length > 1 ? amounts[1] : null };
}

function sumBySection(items) {
  const sums = {};
  for (const item of items) {
    const key = item.section ?? 'uncategorised';
    sums[key] = round2((sums[key] ?? 0) + item.value);
  }
  return sums;
}

const statedOr = (stated, fallback) => round2(stated ?? fallback);

const PL_TOTAL_KEYS = ['income', 'costOfSales', 'grossProfit', 'expenses', 'otherExpenses', 'otherIncome', 'taxation', 'netEarnings'];

// The reading both QuickBooks statements share: a heading line switches the
// section, a named total is kept as stated, and every other amount line becomes
// an item, after `takeLine` (answering true when it took the line) had its say.
function readQuickBooksStatement(text, headings, totalsByName, takeLine = () => false) {
  const items = [];
  const stated = {};
  let section = null;
  for (const raw of statementLines(text)) {
    const line = quickBooksLine(raw);
    if (!line) {
      section = headingOf(raw, headings) ?? section;
      continue;
    }
    const lower = line.name.toLowerCase();
    const total = totalsByName.find(([pattern]) => pattern.test(lower));
    if (total) {
      stated[total[1]] = line.value;
      continue;
    }
    if (takeLine(lower, line)) continue;
    section = headingOf(line.name, headings) ?? section;
    items.push({ name: line.name, value: line.value, raw, section });
  }
  return { items, stated };
}

export function parseQuickBooksProfitLoss(text) {
  const { items, stated } = readQuickBooksStatement(text, QUICKBOOKS_PL_HEADINGS, [
    [/^total\s+(for\s+)?(income|revenue)/, 'income'],
    [/^total\s+(for\s+)?cost of sales/, 'costOfSales'],
    [/^total\s+(for\s+)?expenses/, 'expenses'],
    [/^total\s+(for\s+)?other expenses/, 'otherExpenses'],
    [/^(gross profit)/, 'grossProfit'],
    [/^(net earnings|net income|net profit)/, 'netEarnings'],
  ]);
  const bySection = sumBySection(items);
  const income = statedOr(stated.income, bySection.income ?? 0);
  const costOfSales = statedOr(stated.costOfSales, bySection['cost of sales'] ?? 0);
  const expenses = statedOr(stated.expenses, bySection.expenses ?? 0);
  const otherExpenses = statedOr(stated.otherExpenses, bySection['other expenses'] ?? 0);
  const grossProfit = statedOr(stated.grossProfit, income - costOfSales);
  const netEarnings = statedOr(stated.netEarnings, grossProfit - expenses - otherExpenses);
  return {
    items,
    totals: { income, costOfSales, grossProfit, expenses, otherExpenses, otherIncome: 0, taxation: 0, netEarnings },
    priorTotals: null,
    bySection,
  };
}

export function parseQuickBooksBalanceSheet(text) {
  let netIncome = null;
  const { items, stated } = readQuickBooksStatement(text, QUICKBOOKS_BS_HEADINGS, [
    [/^total\s+(for\s+)?current assets/, 'currentAssets'],
    [/^total\s+(for\s+)?(long[- ]term|fixed|non[- ]current) assets/, 'longTermAssets'],
    [/^total\s+(for\s+)?(liabilities and shareholder|liabilities and equity)/, 'totalLiabilitiesEquity'],
    [/^total\s+(for\s+)?current liabilities/, 'currentLiabilities'],
    [/^total\s+(for\s+)?liabilities/, 'currentLiabilities'],
    [/^total\s+(for\s+)?(shareholders?[ ']*equity|equity)/, 'equity'],
    [/^total\s+(for\s+)?assets/, 'totalAssets'],
  ], (lower, line) => {
    if (/^(net earnings|net income|net profit)/.test(lower)) {
      netIncome = line.value;
      return true;
    }
    // Any other total is dropped.
    return /^total\s+(for\s+)?/.test(lower);
  });
  const bySection = sumBySection(items);
  const currentAssets = statedOr(stated.currentAssets, bySection['current assets'] ?? 0);
  const longTermAssets = statedOr(stated.longTermAssets, bySection['long-term assets'] ?? 0);
  const totalAssets = statedOr(stated.totalAssets, currentAssets + longTermAssets);
  const currentLiabilities = statedOr(stated.currentLiabilities, bySection['current liabilities'] ?? 0);
  const equitySum = bySection.equity ?? 0;
  const equity = statedOr(stated.equity, netIncome === null ? equitySum : equitySum + netIncome);
  const totalLiabilitiesEquity = statedOr(stated.totalLiabilitiesEquity, currentLiabilities + equity);
  return {
    items,
    totals: { currentAssets, longTermAssets, totalAssets, currentLiabilities, equity, totalLiabilitiesEquity },
    priorTotals: null,
    bySection,
    netIncome: netIncome === null ? null : round2(netIncome),
  };
}

export function parseQuickBooksTrialBalance(text) {
  const accounts = [];
  for (const raw of statementLines(text)) {
    if (/^(full name|debit|credit)/i.test(raw)) continue;
    const line = quickBooksLine(raw);
    if (!line || line.name.toLowerCase().startsWith('total')) continue;
    accounts.push({ name: line.name, value: line.value, raw, section: null });
  }
  return { accounts };
}

export function parseWorkingPaperProfitLoss(text) {
  const items = [];
  const stated = {};
  let section = null;
  for (const raw of statementLines(text)) {
    const line = workingPaperLine(raw);
    if (!line) {
      section = headingOf(raw, WORKING_PAPER_PL_HEADINGS) ?? section;
      continue;
    }
    if (!line.name) continue;
    const lower = line.name.toLowerCase();
    if (/^gross profit/.test(lower)) {
      stated.grossProfit = line.value;
    } else if (/^net profit/.test(lower) && lower.includes('after taxation')) {
      stated.netEarnings = line.value;
    } else if (!/^net profit/.test(lower) && !/^retained profit/.test(lower)) {
      items.push({ name: line.name, value: line.value, prior: line.prior, raw, section });
    }
  }
  const bySection = sumBySection(items);
  const income = round2(bySection.income ?? 0);
  const costOfSales = round2(bySection['cost of sales'] ?? 0);
  const expenses = round2(bySection.expenses ?? 0);
  const otherIncome = round2(bySection['other income'] ?? 0);
  const taxation = round2(bySection.taxation ?? 0);
  const grossProfit = statedOr(stated.grossProfit, income - costOfSales);
  const netEarnings = statedOr(stated.netEarnings, grossProfit + otherIncome - expenses - taxation);
  return {
    items,
    totals: { income, costOfSales, grossProfit, expenses, otherExpenses: 0, otherIncome, taxation, netEarnings },
    priorTotals: Object.fromEntries(PL_TOTAL_KEYS.map((key) => [key, null])),
    bySection,
  };
}

const RETAINED_PROFIT = /retained|profit & loss a\/c|accumulated/i;

export function parseWorkingPaperBalanceSheet(text) {
  const items = [];
  const statedTotal = {};
  const statedPrior = {};
  let netIncome = null;
  let section = null;
  for (const raw of statementLines(text)) {
    const line = workingPaperLine(raw);
    if (!line) {
      section = headingOf(raw, WORKING_PAPER_BS_HEADINGS);
      continue;
    }
    if (!line.name) {
      if (section && line.prior !== null) {
        statedTotal[section] = line.value;
        statedPrior[section] = line.prior;
      }
      continue;
    }
    if (RETAINED_PROFIT.test(line.name) && line.prior !== null) netIncome = round2(line.value - line.prior);
    items.push({ name: line.name, value: line.value, prior: line.prior, raw, section });
  }
  const bySection = sumBySection(items);
  const priorSums = {};
  for (const item of items) {
    if (item.prior === null) continue;
    const key = item.section ?? 'uncategorised';
    priorSums[key] = (priorSums[key] ?? 0) + item.prior;
  }
  const total = (key) => round2(statedTotal[key] ?? bySection[key] ?? 0);
  const prior = (key) => {
    if (statedPrior[key] !== undefined) return round2(statedPrior[key]);
    return priorSums[key] === undefined ? null : round2(priorSums[key]);
  };
  const sumOfPriors = (a, b) => (a === null && b === null ? null : round2((a ?? 0) + (b ?? 0)));

  const currentAssets = total('current assets');
  const longTermAssets = total('long-term assets');
  const currentLiabilities = total('current liabilities');
  const equity = total('equity');
  const priorTotals = {
    currentAssets: prior('current assets'),
    longTermAssets: prior('long-term assets'),
    currentLiabilities: prior('current liabilities'),
    equity: prior('equity'),
  };
  priorTotals.totalAssets = sumOfPriors(priorTotals.currentAssets, priorTotals.longTermAssets);
  priorTotals.totalLiabilitiesEquity = sumOfPriors(priorTotals.currentLiabilities, priorTotals.equity);
  return {
    items,
    totals: {
      currentAssets,
      longTermAssets,
      totalAssets: round2(currentAssets + longTermAssets),
      currentLiabilities,
      equity,
      totalLiabilitiesEquity: round2(currentLiabilities + equity),
    },
    priorTotals,
    bySection,
    netIncome,
  };
}

const WORKING_PAPER_TB_SKIPPED = [
  /^page\s*:/i,
  /^\(?rm/i,
  /^(credit|debit|year-to-date|month-to-date|full name)/i,
  /a\/c no/i,
  /trial balance|for the month/i,
  /total/i,
];
const LEADING_AMOUNT_ACCOUNT = /^(?:([\d,]+\.\d{2})\s*)?([0-9A-Z]+\/\d{3})\s+(.+)$/;
const TRAILING_AMOUNT_ACCOUNT = /^([0-9A-Z]+\/\d{3})\s+(.+?)\s+([\d,]+\.\d{2})(?:\s+[\d,]+\.\d{2})*\s*$/;

// No account line runs this long; longer lines are not matched at all.
const ACCOUNT_LINE_MAX_CHARS = 1000;

export function parseWorkingPaperTrialBalance(text) {
  const accounts = [];
  for (const raw of statementLines(text)) {
    if (raw.length > ACCOUNT_LINE_MAX_CHARS || WORKING_PAPER_TB_SKIPPED.some((pattern) => pattern.test(raw))) continue;
    let amount;
    let rest;
    const leading = LEADING_AMOUNT_ACCOUNT.exec(raw);
    if (leading && leading[1]) {
      [, amount, , rest] = leading;
    } else {
      const trailing = TRAILING_AMOUNT_ACCOUNT.exec(raw);
      if (!trailing) continue;
      [, , rest, amount] = trailing;
    }
    const name = rest.replace(/\s*[\d,]+\.\d{2}\s*$/, '').replace(/[\t()]/g, ' ').replace(/\s+/g, ' ').trim();
    if (!name || /total/i.test(name)) continue;
    accounts.push({ name, value: plainNumber(amount), raw, section: null });
  }
  return { accounts };
}

const PARSERS = {
  quickbooks: { pl: parseQuickBooksProfitLoss, bs: parseQuickBooksBalanceSheet, tb: parseQuickBooksTrialBalance },
  working_paper: { pl: parseWorkingPaperProfitLoss, bs: parseWorkingPaperBalanceSheet, tb: parseWorkingPaperTrialBalance },
};

const withinTolerance = (a, b) => Math.abs(a - b) <= TOLERANCE;

function balanceNote(bs) {
  const { totalAssets, totalLiabilitiesEquity } = bs.totals;
  const passed = withinTolerance(totalAssets, totalLiabilitiesEquity);
  const message = passed
    ? `Balance Sheet balances: Assets ${formatAmount(totalAssets)} = Liabilities + Equity ${formatAmount(totalLiabilitiesEquity)}.`
    : `Balance Sheet does NOT balance: Assets ${formatAmount(totalAssets)} vs Liabilities + Equity ${formatAmount(totalLiabilitiesEquity)}.`;
  return { passed, note: { severity: passed ? 'pass' : 'error', role: 'balance_sheet', message } };
}

function profitLossNote(pl) {
  const t = pl.totals;
  const computed = round2(t.grossProfit + t.otherIncome - t.expenses - t.otherExpenses - t.taxation);
  const passed = withinTolerance(computed, t.netEarnings);
  const message = passed
    ? `Profit or Loss ties: Gross Profit ${formatAmount(t.grossProfit)} + Other Income ${formatAmount(t.otherIncome)}`
      + ` - Expenses ${formatAmount(t.expenses)} - Other ${formatAmount(t.otherExpenses)} - Tax ${formatAmount(t.taxation)}`
      + ` = Net Earnings ${formatAmount(t.netEarnings)}.`
    : `Profit or Loss does NOT tie: computed ${formatAmount(computed)} vs stated Net Earnings ${formatAmount(t.netEarnings)}.`;
  return { passed, note: { severity: passed ? 'pass' : 'error', role: 'profit_loss', message } };
}

function netIncomeNote(bs, pl, plFormat) {
  const bsIncome = bs.netIncome;
  const plIncome = pl.totals.netEarnings;
  if (withinTolerance(bsIncome, plIncome)) {
    return {
      passed: true,
      note: { severity: 'pass', role: 'tie_out', message: `Net Income ties across statements: BS ${formatAmount(bsIncome)} = P&L Net Earnings ${formatAmount(plIncome)}.` },
    };
  }
  if (plFormat === 'quickbooks') {
    return {
      passed: false,
      note: { severity: 'error', role: 'tie_out', message: `Net Income MISMATCH across statements: BS ${formatAmount(bsIncome)} vs P&L ${formatAmount(plIncome)}.` },
    };
  }
  return {
    passed: false,
    note: {
      severity: 'warning',
      role: 'tie_out',
      message: `Net Income differs across statements: BS retained roll-forward ${formatAmount(bsIncome)} vs P&L Net Earnings ${formatAmount(plIncome)}.`
        + ' This may reflect dividends declared in the period; review the equity note.',
    },
  };
}

const BROUGHT_FORWARD = /retained|profit & loss a\/c|b\/f/i;

function crossMatch(tb, tbFormat, pl, bs) {
  const accounts = new Map(tb.accounts.map((account) => [account.name.toLowerCase(), account]));
  let compared = 0;
  let matches = 0;
  for (const item of [...pl.items, ...bs.items]) {
    const account = accounts.get(item.name.toLowerCase());
    if (!account) continue;
    let amount = item.value;
    if (tbFormat === 'working_paper' && bs.netIncome !== null && BROUGHT_FORWARD.test(item.name)) amount = item.value - bs.netIncome;
    compared += 1;
    if (withinTolerance(Math.abs(account.value), Math.abs(amount))) matches += 1;
  }
  const result = { compared, matches, mismatches: compared - matches };
  const note = compared > 0
    ? { severity: matches === compared ? 'pass' : 'warning', role: 'trial_balance', message: `${matches}/${compared} account balances agree between Trial Balance and BS/P&L.` }
    : { severity: 'pass', role: 'trial_balance', message: 'No cross-matching possible (account names differ between TB and statements).' };
  return { result, note };
}

export function verdictOfNotes(notes) {
  if (notes.some((note) => note.severity === 'error')) return 'RED';
  if (notes.some((note) => note.severity === 'warning')) return 'YELLOW';
  return 'GREEN';
}

export function reconcileFigures({ tbText, bsText, plText } = {}) {
  const plFormat = detectSourceFormat(plText);
  const bsFormat = detectSourceFormat(bsText);
  const pl = PARSERS[plFormat].pl(plText);
  const bs = PARSERS[bsFormat].bs(bsText);
  const hasTb = typeof tbText === 'string';
  const tbFormat = hasTb ? detectSourceFormat(tbText) : null;
  const tb = hasTb ? PARSERS[tbFormat].tb(tbText) : null;

  const notes = [];
  const balance = balanceNote(bs);
  notes.push(balance.note);
  const ties = profitLossNote(pl);
  notes.push(ties.note);
  let incomeFlows = null;
  if (bs.netIncome !== null) {
    const income = netIncomeNote(bs, pl, plFormat);
    incomeFlows = income.passed;
    notes.push(income.note);
  }
  let cross = null;
  if (tb) {
    const matched = crossMatch(tb, tbFormat, pl, bs);
    cross = matched.result;
    notes.push(matched.note);
  }

  const verdict = verdictOfNotes(notes);
  return {
    verdict,
    ok: verdict === 'GREEN',
    figures: {
      pl,
      bs,
      trialBalance: tb ? { accountCount: tb.accounts.length, accounts: tb.accounts, format: tbFormat } : null,
    },
    materiality: planningMateriality({ pl, bs }),
    tieOuts: { bsBalanced: balance.passed, plNets: ties.passed, incomeFlows, crossMatch: cross },
    notes,
  };
}
