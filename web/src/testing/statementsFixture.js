// Year-end working documents written as QuickBooks exports, of any size, that
// reconcile; and the statements package the report engine builds from them.
// Shared by the writer's Node tests, its browser check and the benchmark.
import { formatAmount, round2 } from '../engines/amounts.js';
import { detectDocumentRole, detectFye, runGatekeeper } from '../engines/documentRoles.js';
import { reconcileFigures } from '../engines/statementFigures.js';
import { buildStatementsPackage } from '../engines/statementsPackage.js';

const amountLine = (name, value) => `${name} ${formatAmount(value)}`;

// A deterministic spread of amounts (no clock, no random source).
const amountAt = (index, scale) => round2(scale * (1 + ((index * 37) % 17)) + (index % 7) * 0.25);

function splitCount(total, shares) {
  const counts = shares.map((share) => Math.floor(total * share));
  counts[0] += total - counts.reduce((a, b) => a + b, 0);
  return counts;
}

export function workingDocuments({ company = 'Sinar Harapan Trading Sdn Bhd', bsItems = 40, plItems = 30, period = '31 December 2025' } = {}) {
  const [incomeCount, costCount, expenseCount] = splitCount(Math.max(3, plItems), [0.3, 0.2, 0.5]);
  const income = Array.from({ length: incomeCount }, (_, i) => [`Sales revenue ${i + 1}`, amountAt(i, 9000)]);
  const costs = Array.from({ length: costCount }, (_, i) => [`Purchases ${i + 1}`, amountAt(i + 3, 2500)]);
  const expenses = Array.from({ length: expenseCount }, (_, i) => [`Operating expense ${i + 1}`, amountAt(i + 5, 700)]);
  const sum = (rows) => round2(rows.reduce((total, [, value]) => total + value, 0));
  const grossProfit = round2(sum(income) - sum(costs));
  const netEarnings = round2(grossProfit - sum(expenses));

  const [currentCount, fixedCount, liabilityCount] = splitCount(Math.max(3, bsItems - 2), [0.45, 0.2, 0.35]);
  const current = Array.from({ length: currentCount }, (_, i) => [`Current asset ${i + 1}`, amountAt(i, 4000)]);
  const fixed = Array.from({ length: fixedCount }, (_, i) => [`Fixed asset ${i + 1}`, amountAt(i + 2, 8000)]);
  const liabilities = Array.from({ length: liabilityCount }, (_, i) => [`Payable ${i + 1}`, amountAt(i + 4, 1500)]);
  const totalAssets = round2(sum(current) + sum(fixed));
  const capital = 100000;
  const retained = round2(totalAssets - sum(liabilities) - capital - netEarnings);
  const equity = round2(capital + retained + netEarnings);

  const header = (title) => [company, title, `As at ${period}`, ''];
  const lines = (rows) => rows.map(([name, value]) => amountLine(name, value));

  const bsText = [
    ...header('Balance Sheet'),
    'Assets',
    'Current Assets', ...lines(current), amountLine('Total Current Assets', sum(current)),
    'Fixed Assets', ...lines(fixed), amountLine('Total Fixed Assets', sum(fixed)),
    amountLine('Total Assets', totalAssets),
    'Liabilities and Equity',
    'Current Liabilities', ...lines(liabilities), amountLine('Total Current Liabilities', sum(liabilities)),
    'Equity', amountLine('Share capital', capital), amountLine('Retained earnings', retained),
    amountLine('Net Income', netEarnings),
    amountLine('Total Equity', equity),
    amountLine('Total Liabilities and Equity', round2(sum(liabilities) + equity)),
  ].join('\n');

  const plText = [
    company, 'Profit and Loss', `For the year ended ${period}`, '',
    'Income', ...lines(income), amountLine('Total Income', sum(income)),
    'Cost of Sales', ...lines(costs), amountLine('Total Cost of Sales', sum(costs)),
    amountLine('Gross Profit', grossProfit),
    'Expenses', ...lines(expenses), amountLine('Total Expenses', sum(expenses)),
    amountLine('Net Earnings', netEarnings),
  ].join('\n');

  const tbText = [
    ...header('Trial Balance'), 'Debit Credit',
    ...lines([...current, ...fixed, ...liabilities, ...income, ...costs, ...expenses]),
    amountLine('Share capital', capital),
    amountLine('Total', totalAssets),
  ].join('\n');

  const glText = [company, 'General Ledger', `For the year ended ${period}`, 'Cash at bank opening balance 1,000.00'].join('\n');

  return { tbText, bsText, plText, glText };
}

export const FIXTURE_FIRM = {
  firmName: 'Tan & Rahman PLT',
  afNumber: 'AF 001234',
  partnerName: 'Lim Wei Ling',
  partnerMemberNumber: '03456/07/2027 (J)',
  reportDate: '15 March 2026',
  location: 'Kuala Lumpur',
  firmAddress: 'Level 8, Menara Sentral, 50470 Kuala Lumpur',
  firmTel: '03-2711 0000',
  firmFax: '03-2711 0001',
};

export const FIXTURE_PARTICULARS = {
  companyNo: '201901012345 (1234567-A)',
  incorporatedUnder: 'Companies Act 2016',
  registeredOffice: ['No. 12, Jalan Ampang', '50450 Kuala Lumpur'],
  principalPlace: ['Lot 5, Jalan Perusahaan', '68100 Batu Caves, Selangor'],
  principalActivities: 'wholesale trading of hardware',
  auditFee: '6,000',
  directors: ['Ahmad bin Ismail', 'Chong Mei Ling'],
  fmDirector: 'Chong Mei Ling',
  commissionerOfOaths: 'Rosnah binti Yusof',
  place: 'Kuala Lumpur',
};

// The package the report engine builds from the four documents.
export function fixturePackage({ company = 'Sinar Harapan Trading Sdn Bhd', bsItems = 40, plItems = 30, profile = FIXTURE_PARTICULARS, firm = FIXTURE_FIRM } = {}) {
  const texts = workingDocuments({ company: company || 'Unnamed company', bsItems, plItems });
  const inputs = Object.entries({ 'tb.pdf': texts.tbText, 'bs.pdf': texts.bsText, 'pl.pdf': texts.plText, 'gl.pdf': texts.glText })
    .map(([filename, text]) => ({ filename, ok: true, textLength: text.length, text, detected: detectDocumentRole(text), fye: detectFye(text) }));
  const gatekeeper = runGatekeeper(inputs);
  const figures = reconcileFigures(texts);
  return buildStatementsPackage({ gatekeeper, figures, company, firm, profile });
}
