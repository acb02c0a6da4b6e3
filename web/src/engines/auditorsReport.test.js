import { describe, expect, it } from 'vitest';
import { buildAuditorsReport, fyeLabelOf, fyeParts, planningMateriality, precheckVerdict } from './auditorsReport.js';
import { reconcileFigures } from './statementFigures.js';

const figuresOf = ({ income = 0, netEarnings = 0, equity = 0, totalAssets = 0 }) => ({
  pl: { totals: { income, netEarnings } },
  bs: { totals: { equity, totalAssets } },
});

describe('planningMateriality', () => {
  it('computes each benchmark and takes the smallest as overall', () => {
    expect(planningMateriality(figuresOf({ income: 1000000, netEarnings: 100000, equity: 300000, totalAssets: 500000 }))).toEqual({
      rows: [
        { key: 'income', label: '2% of gross income', base: 1000000, amount: 20000 },
        { key: 'netProfit', label: '5% of profit after tax', base: 100000, amount: 5000 },
        { key: 'accumulatedProfits', label: '5% of accumulated profits (equity)', base: 300000, amount: 15000 },
        { key: 'totalAssets', label: '10% of total assets', base: 500000, amount: 50000 },
      ],
      overall: 5000,
      currency: 'RM',
    });
  });

  it('counts a loss by its size', () => {
    const result = planningMateriality(figuresOf({ income: 1000000, netEarnings: -80000, equity: 300000, totalAssets: 500000 }));
    expect(result.rows[1]).toMatchObject({ base: 80000, amount: 4000 });
    expect(result.overall).toBe(4000);
  });

  it('rounds the base to whole ringgit but the amount from the unrounded base', () => {
    const result = planningMateriality(figuresOf({ income: 1234.56, netEarnings: 10000, equity: 10000, totalAssets: 10000 }));
    expect(result.rows[0]).toMatchObject({ base: 1235, amount: 24.69 });
  });

  it('is 0 overall when a benchmark is 0, and null without figures', () => {
    expect(planningMateriality(figuresOf({ income: 5000, netEarnings: 0, equity: 1, totalAssets: 1 })).overall).toBe(0);
    expect(planningMateriality({})).toBeNull();
    expect(planningMateriality()).toBeNull();
  });
});

describe('financial year end label', () => {
  it.each([
    ['2025-12', '31 December 2025'],
    ['2025-06', '30 June 2025'],
    ['2024-02', '29 February 2024'],
    ['2023-02', '28 February 2023'],
    ['2025-06-05', '5 June 2025'],
    ['2025-02-30', '[date]'],
    ['2025-13', '[date]'],
    ['31/12/2025', '[date]'],
    [null, '[date]'],
  ])('%s gives %s', (text, label) => {
    expect(fyeLabelOf(fyeParts(text))).toBe(label);
  });
});

describe('precheckVerdict', () => {
  const gk = (verdict) => ({ verdict });
  it.each([
    [gk('GREEN'), gk('GREEN'), 'GREEN'],
    [gk('GREEN'), null, 'GREEN'],
    [null, gk('YELLOW'), 'YELLOW'],
    [gk('RED'), gk('GREEN'), 'RED'],
    [gk('GREEN'), gk('RED'), 'RED'],
    [gk('YELLOW'), gk('GREEN'), 'YELLOW'],
    [gk('GREEN'), gk('YELLOW'), 'YELLOW'],
    [gk('YELLOW'), gk('RED'), 'RED'],
    [null, null, 'RED'],
  ])('gatekeeper %j and figures %j give %s', (gatekeeper, figures, verdict) => {
    expect(precheckVerdict(gatekeeper, figures)).toBe(verdict);
  });
});

const GREEN_GATEKEEPER = { verdict: 'GREEN', fyeCanonical: '2025-06', summary: { notes: [] } };
const YELLOW_GATEKEEPER = {
  verdict: 'YELLOW',
  fyeCanonical: '2025-06',
  summary: { notes: [{ severity: 'warning', role: 'fye', label: 'FYE mismatch across documents', message: 'Headers disagree: 2025-06 vs 2024-06.' }] },
};
const MISSING_LEDGER_GATEKEEPER = {
  verdict: 'RED',
  fyeCanonical: '2025-06',
  summary: { notes: [{ severity: 'error', role: 'General Ledger', message: 'General Ledger not detected in any uploaded file.' }] },
};
const BALANCED_BS = 'Current Assets\nCash 1,000.00\nTotal Assets 1,000.00\nEquity\nCapital 1,000.00\nTotal Liabilities and Equity 1,000.00';
const PL = 'Income\nSales 100.00\nNet Earnings 100.00';
const CLEAN_FIGURES = reconcileFigures({ bsText: BALANCED_BS, plText: PL });
const UNBALANCED_FIGURES = reconcileFigures({ bsText: BALANCED_BS.replace(/Capital 1,000.00|Equity 1,000.00/g, (m) => m.replace('1,000', '900')), plText: PL });
const WARNING_FIGURES = reconcileFigures({ bsText: BALANCED_BS, plText: PL, tbText: 'Cash 999.00\nSales 100.00' });

const FIRM = { firmName: '  Tan & Co  ', afNumber: 'AF 0001', partnerName: '', reportDate: '1 March 2026' };
const sectionHeadings = (report) => report.sections.map((section) => section.heading);
const paragraphCounts = (report) => report.sections.map((section) => section.paragraphs.length);

describe('buildAuditorsReport', () => {
  it('GREEN: an unqualified opinion in eight sections, with the sign-off fields', () => {
    const report = buildAuditorsReport({ gatekeeper: GREEN_GATEKEEPER, figures: CLEAN_FIGURES, company: 'Acme Sdn Bhd', firm: FIRM });
    expect(report).toMatchObject({ ok: true, verdict: 'GREEN', opinion: 'unqualified' });
    expect(sectionHeadings(report)).toEqual([
      'Report on the Audit of the Financial Statements',
      'Opinion',
      'Basis for Opinion',
      'Independence and Other Ethical Responsibilities',
      'Responsibilities of the Directors for the Financial Statements',
      'Auditor’s Responsibilities for the Audit of the Financial Statements',
      'Reporting pursuant to Section 266(3) of the Companies Act 2016',
      'Report on Other Legal and Regulatory Requirements',
    ]);
    expect(paragraphCounts(report)).toEqual([0, 2, 1, 1, 2, 8, 1, 1]);
    const [scope, opinion] = report.sections[1].paragraphs;
    expect(scope).toBe('We have audited the financial statements of Acme Sdn Bhd, which comprise the statement of financial position as at '
      + '30 June 2025, and the statement of profit or loss and other comprehensive income, statement of changes in equity and statement '
      + 'of cash flows for the financial year then ended, and notes to the financial statements, including a summary of significant '
      + 'accounting policies, as set out on pages [x] to [y].');
    expect(opinion).toBe('In our opinion, the accompanying financial statements give a true and fair view of the financial position of '
      + 'the Company as at 30 June 2025, and of its financial performance and cash flows for the financial year then ended in accordance '
      + 'with Malaysian Private Entities Reporting Standards and the requirements of the Companies Act 2016 in Malaysia.');
    expect(report.sections[2].paragraphs[0]).toBe('We conducted our audit in accordance with approved standards on auditing in Malaysia '
      + 'and International Standards on Auditing. Our responsibilities under those standards are further described in the “Auditor’s '
      + 'Responsibilities for the Audit of the Financial Statements” section of our report. We believe that the audit evidence we have '
      + 'obtained is sufficient and appropriate to provide a basis for our opinion.');
    expect(report.limitation).toBe('This report is made solely to the members of the Company, as a body, in accordance with Section 266 '
      + 'of the Companies Act 2016 in Malaysia and for no other purpose. We do not assume responsibility to any other person for the content '
      + 'of this report.');
    expect(report.sections[7].paragraphs).toEqual([report.limitation]);
    expect(report.signoff).toEqual({
      firmName: 'Tan & Co', afNumber: 'AF 0001', partnerName: null, partnerMemberNumber: null, reportDate: '1 March 2026', location: null,
    });
  });

  it('YELLOW without findings: qualified, with the basis ending as for an unqualified one', () => {
    const report = buildAuditorsReport({ gatekeeper: YELLOW_GATEKEEPER, company: '', firm: {} });
    expect(report).toMatchObject({ ok: true, verdict: 'YELLOW', opinion: 'qualified' });
    expect(report.sections[1].heading).toBe('Qualified Opinion');
    expect(report.sections[1].paragraphs[0]).toContain('We have audited the financial statements of the Company, which comprise');
    expect(report.sections[1].paragraphs[1]).toMatch(/^Except for the possible effects of the matters described in the Basis for Qualified Opinion paragraph, in our opinion, the accompanying/);
    expect(report.sections[2].heading).toBe('Basis for Qualified Opinion');
    expect(report.sections[2].paragraphs).toHaveLength(1);
    expect(report.sections[2].paragraphs[0]).toMatch(/provide a basis for our opinion\.$/);
  });

  it('YELLOW with findings: the basis ends "qualified opinion." and lists the findings', () => {
    const report = buildAuditorsReport({ gatekeeper: GREEN_GATEKEEPER, figures: WARNING_FIGURES, company: 'Acme', firm: {} });
    expect(report.opinion).toBe('qualified');
    const [basis, matters] = report.sections[2].paragraphs;
    expect(basis).toMatch(/provide a basis for our qualified opinion\.$/);
    expect(matters).toBe('The following matters identified during the pre-check of the financial statements require resolution before '
      + 'the opinion can be concluded: 1/2 account balances agree between Trial Balance and BS/P&L.');
  });

  it('a missing general ledger with figures that reconcile cleanly is RED and not issued', () => {
    expect(buildAuditorsReport({ gatekeeper: MISSING_LEDGER_GATEKEEPER, figures: CLEAN_FIGURES, company: 'Acme', firm: {} })).toEqual({
      ok: false,
      verdict: 'RED',
      opinion: 'not_issued',
      reasons: ['General Ledger: General Ledger not detected in any uploaded file.'],
    });
  });

  it('RED figures with a GREEN gatekeeper are not issued, with the figures\u2019 errors as reasons', () => {
    expect(buildAuditorsReport({ gatekeeper: GREEN_GATEKEEPER, figures: UNBALANCED_FIGURES, company: 'Acme', firm: {} })).toEqual({
      ok: false,
      verdict: 'RED',
      opinion: 'not_issued',
      reasons: ['balance_sheet: Balance Sheet does NOT balance: Assets 1,000.00 vs Liabilities + Equity 900.00.'],
    });
  });

  it('takes the FYE from the figures when the gatekeeper has none, whatever day the documents printed', () => {
    const report = buildAuditorsReport({ gatekeeper: { ...GREEN_GATEKEEPER, fyeCanonical: null }, figures: { ...CLEAN_FIGURES, fyeIso: '2024-02' } });
    expect(report.sections[1].paragraphs[0]).toContain('as at 29 February 2024,');
    const undated = buildAuditorsReport({ gatekeeper: { ...GREEN_GATEKEEPER, fyeCanonical: null } });
    expect(undated.sections[1].paragraphs[0]).toContain('as at [date],');
  });
});
