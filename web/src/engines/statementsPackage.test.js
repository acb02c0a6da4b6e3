import { describe, expect, it } from 'vitest';
import { buildStatementsPackage } from './statementsPackage.js';

const gatekeeper = (fyeCanonical, verdict = 'GREEN') => ({ verdict, fyeCanonical, summary: { notes: [] } });

// Figures as the reconciliation hands them over, small enough to read.
function figures({ equityItems, otherIncome = 0, otherExpenses = 0, taxation = 0, netIncome = 150, priors = {} } = {}) {
  const item = (name, value, section, prior = null) => ({ name, value, prior, raw: name, section });
  return {
    verdict: 'GREEN',
    notes: [],
    figures: {
      pl: {
        items: [],
        totals: { income: 1000, costOfSales: 400, grossProfit: 600, expenses: 450, otherExpenses, otherIncome, taxation, netEarnings: 150 - taxation },
        priorTotals: null,
        bySection: {},
      },
      bs: {
        items: [
          item('Motor vehicle', 500, 'long-term assets', 600),
          item('Cash at bank', 300, 'current assets'),
          item('Trade payables', 100, 'current liabilities', 80),
          ...(equityItems ?? [item('Share capital', 100, 'equity', 100), item('Retained earnings', 250, 'equity', 100)]),
        ],
        totals: { currentAssets: 300, longTermAssets: 500, totalAssets: 800, currentLiabilities: 100, equity: 700, totalLiabilitiesEquity: 800 },
        priorTotals: { currentAssets: null, longTermAssets: 600, totalAssets: 600, currentLiabilities: 80, equity: 200, totalLiabilitiesEquity: 280, ...priors },
        bySection: {},
        netIncome,
      },
      trialBalance: null,
    },
  };
}

const build = (overrides = {}) => buildStatementsPackage({
  gatekeeper: gatekeeper('2025-12'), figures: figures(), company: 'Acme Sdn Bhd', firm: {}, profile: {}, ...overrides,
});
const partOf = (result, key) => result.package.parts.find((part) => part.key === key);
const blockOf = (part, heading) => part.blocks.find((block) => block.heading === heading);

describe('buildStatementsPackage', () => {
  it('builds nothing for a RED pre-check', () => {
    const result = build({ gatekeeper: { verdict: 'RED', summary: { notes: [{ severity: 'error', role: 'Trial Balance', message: 'Trial Balance not detected in any uploaded file.' }] } } });
    expect(result).toEqual({ ok: false, verdict: 'RED', opinion: 'not_issued', reasons: ['Trial Balance: Trial Balance not detected in any uploaded file.'] });
  });

  it.each([
    ['2025-12', '31 December 2025', '31.12.2025', '31.12.2024'],
    ['2025-06', '30 June 2025', '30.06.2025', '30.06.2024'],
    ['2024-02', '29 February 2024', '29.02.2024', '28.02.2023'],
    [null, '[date]', '[date]', '[prior date]'],
  ])('FYE %s reads %s, %s against %s', (fye, label, short, prior) => {
    const result = build({ gatekeeper: gatekeeper(fye) });
    expect(result.package).toMatchObject({ fye, fyeLabel: label, fyeShort: short, priorYear: prior });
    expect(result.fyeLabel).toBe(label);
    expect(partOf(result, 'statement_of_financial_position')).toMatchObject({ subheading: `as at ${label}`, columns: ['Note', short, prior] });
  });

  it('names placeholder directors in the report and both sign blocks when none are entered', () => {
    const result = build();
    const report = partOf(result, 'directors_report');
    expect(blockOf(report, 'DIRECTORS').paragraphs).toEqual([
      'The directors who served since the date of the last report are as follows:-', '- [Director 1]', '- [Director 2]',
    ]);
    const signed = blockOf(report, 'SIGNED IN ACCORDANCE WITH A RESOLUTION OF THE DIRECTORS');
    expect(signed.signBlock).toEqual({ label: 'DATED', signatories: ['[Director 1]', '[Director 2]'], place: 'Kuala Lumpur', date: '' });
    expect(partOf(result, 'statement_by_directors').blocks[0].signBlock.signatories).toEqual(['[Director 1]', '[Director 2]']);
  });

  it('writes the fourteen directors\u2019 report sections in order, a blank line as an empty paragraph', () => {
    const report = partOf(build({ profile: { auditFee: '6,000', principalActivities: 'trading' }, firm: { firmName: 'Tan & Co' } }), 'directors_report');
    expect(report.intro).toBe('The directors hereby submit their report and the audited financial statements of the Company for the financial period ended 31 December 2025.');
    expect(report.blocks.map((block) => block.heading)).toEqual([
      'PRINCIPAL ACTIVITIES', 'DIVIDENDS', 'RESERVES AND PROVISIONS', 'ISSUES OF SHARES AND DEBENTURES',
      'OPTIONS GRANTED OVER UNISSUED SHARES', 'BAD AND DOUBTFUL DEBTS', 'CURRENT ASSETS', 'VALUATION METHODS',
      'CONTINGENT AND OTHER LIABILITIES', 'CHANGE OF CIRCUMSTANCES', 'ITEMS OF AN UNUSUAL NATURE', 'DIRECTORS’ BENEFITS',
      'AUDITORS’ REMUNERATION', 'AUDITORS', 'DIRECTORS', 'SIGNED IN ACCORDANCE WITH A RESOLUTION OF THE DIRECTORS',
    ]);
    expect(blockOf(report, 'BAD AND DOUBTFUL DEBTS').paragraphs).toHaveLength(3);
    expect(blockOf(report, 'BAD AND DOUBTFUL DEBTS').paragraphs[1]).toBe('');
    expect(blockOf(report, 'ISSUES OF SHARES AND DEBENTURES').paragraphs).toEqual([
      'During the financial year:-',
      '(a) there were no changes in the authorised and issued and paid-up share capital of the Company; and',
      '(b) there were no issues of debentures by the Company.',
    ]);
    expect(blockOf(report, 'PRINCIPAL ACTIVITIES').paragraphs).toEqual(['The Company is principally engaged in the business of trading. '
      + 'There have been no significant changes in the nature of these activities during the financial year.']);
    expect(blockOf(report, 'AUDITORS’ REMUNERATION').paragraphs[0]).toMatch(/was RM6,000\/-\.$/);
    expect(blockOf(report, 'AUDITORS').paragraphs).toEqual(['The auditors, Messrs. Tan & Co have expressed their willingness to continue in office.']);
  });

  it('fills placeholders where particulars are empty', () => {
    const result = build({ company: '  ' });
    const report = partOf(result, 'directors_report');
    expect(blockOf(report, 'PRINCIPAL ACTIVITIES').paragraphs[0]).toContain('business of [principal activities].');
    expect(blockOf(report, 'AUDITORS’ REMUNERATION').paragraphs[0]).toMatch(/was RM\[audit fee\]\/-\.$/);
    expect(blockOf(report, 'AUDITORS').paragraphs[0]).toContain('Messrs. [Audit Firm] have');
    expect(result.package.company).toBeNull();
    expect(partOf(result, 'statutory_declaration').blocks[0]).toMatchObject({
      paragraphs: [expect.stringMatching(/^I, \[Director responsible for financial management\], being .* financial management of \[Company Name\], do/)],
      declarationBlock: { declaredAt: 'Kuala Lumpur', declarant: '[Director responsible for financial management]', beforeMe: null },
    });
    const notes = partOf(result, 'notes').blocks[0].paragraphs;
    expect(notes.slice(1)).toEqual([
      'Registered office: [registered office]',
      'Principal place of business: [principal place of business]',
      'The financial statements were authorised for issue by the Board of Directors in accordance with a resolution of the directors dated [date].',
    ]);
  });

  it.each([
    ['no particulars', {}, 'Companies Act 1965'],
    ['an empty entry', { incorporatedUnder: ' ' }, 'Companies Act 1965'],
    ['the form\u2019s value', { incorporatedUnder: 'Companies Act 2016' }, 'Companies Act 2016'],
  ])('incorporatedUnder with %s is %s', (_name, profile, expected) => {
    const result = build({ profile });
    expect(result.package.incorporatedUnder).toBe(expected);
    expect(partOf(result, 'notes').blocks[0].paragraphs[0]).toContain(`incorporated under ${expected} in Malaysia.`);
  });

  it('takes the firm\u2019s letterhead for the cover, dropping empty lines', () => {
    expect(build({ firm: { firmName: 'Tan & Co', firmAddress: '1 Jalan Ampang', firmTel: '03-1234', firmFax: '' } }).package.cover).toEqual({
      title: 'Financial Report',
      subtitle: 'for the financial period ended',
      period: '31 December 2025',
      firmName: 'Tan & Co',
      firmAddress: '1 Jalan Ampang',
      firmTel: '03-1234',
      firmFax: '',
      firmLines: ['Tan & Co', '[CHARTERED ACCOUNTANTS]', '1 Jalan Ampang', 'Tel: 03-1234'],
    });
    expect(build().package.cover.firmLines).toEqual(['[Audit Firm]', '[CHARTERED ACCOUNTANTS]']);
  });

  it('uses the particulars\u2019 directors, shareholdings and addresses', () => {
    const result = build({
      profile: {
        directors: ['Ahmad', ' ', 'Mei Ling', 'Ravi'],
        shareholdings: [{ name: 'Ahmad', atStart: 1000, bought: 0, sold: 0, atEnd: 1000 }],
        registeredOffice: ['1 Jalan Ampang', '50450 Kuala Lumpur'],
        commissionerOfOaths: 'Rosnah',
        fmDirector: 'Mei Ling',
      },
    });
    const report = partOf(result, 'directors_report');
    expect(blockOf(report, 'DIRECTORS').paragraphs.slice(1)).toEqual(['- Ahmad', '- Mei Ling', '- Ravi']);
    expect(blockOf(report, 'DIRECTORS’ INTERESTS').table).toEqual({
      headers: ['Director', 'At 31.12.2024', 'Bought', 'Sold', 'At 31.12.2025'],
      rows: [['Ahmad', 1000, 0, 0, 1000]],
    });
    expect(blockOf(report, 'SIGNED IN ACCORDANCE WITH A RESOLUTION OF THE DIRECTORS').signBlock.signatories).toEqual(['Ahmad', 'Mei Ling']);
    expect(partOf(result, 'statutory_declaration').blocks[0].declarationBlock).toEqual({ declaredAt: 'Kuala Lumpur', declarant: 'Mei Ling', beforeMe: 'Rosnah' });
    expect(partOf(result, 'notes').blocks[0].paragraphs[1]).toBe('Registered office: 1 Jalan Ampang, 50450 Kuala Lumpur');
  });

  it('lays out the statement of financial position from the balance sheet', () => {
    const rows = partOf(build(), 'statement_of_financial_position').rows;
    expect(rows.map((row) => [row.type, row.label, row.current, row.prior])).toEqual([
      ['section', 'ASSETS', null, null],
      ['section', 'NON-CURRENT ASSETS', null, null],
      ['item', 'Motor vehicle', 500, 600],
      ['total', 'TOTAL NON-CURRENT ASSETS', 500, 600],
      ['section', 'CURRENT ASSETS', null, null],
      ['item', 'Cash at bank', 300, null],
      ['total', 'TOTAL CURRENT ASSETS', 300, null],
      ['total', 'TOTAL ASSETS', 800, 600],
      ['section', 'EQUITY AND LIABILITIES', null, null],
      ['section', 'EQUITY', null, null],
      ['item', 'Share capital', 100, 100],
      ['item', 'Retained earnings', 250, 100],
      ['item', 'PROFIT AFTER TAXATION FOR THE FINANCIAL YEAR', 150, null],
      ['total', 'TOTAL EQUITY', 700, 200],
      ['section', 'CURRENT LIABILITIES', null, null],
      ['item', 'Trade payables', 100, 80],
      ['total', 'TOTAL CURRENT LIABILITIES', 100, 80],
      ['total', 'TOTAL LIABILITIES', 100, 80],
      ['total', 'TOTAL EQUITY AND LIABILITIES', 800, 280],
    ]);
  });

  it('shows other income and other expenses only when they are not 0', () => {
    const plain = partOf(build(), 'statement_of_comprehensive_income');
    expect(plain.rows.map((row) => [row.label, row.current])).toEqual([
      ['OPERATING REVENUE', 1000], ['COST OF SALES', -400], ['GROSS PROFIT', 600], ['ADMINISTRATIVE AND OTHER OPERATING EXPENSES', -450],
      ['PROFIT BEFORE TAXATION', 150], ['TAXATION', 0], ['PROFIT AFTER TAXATION', 150],
    ]);
    expect(plain.note).toBe('The annexed notes form an integral part of these financial statements.');
    const other = partOf(build({ figures: figures({ otherIncome: 20, otherExpenses: 20, taxation: 30 }) }), 'statement_of_comprehensive_income');
    expect(other.rows.map((row) => [row.label, row.current, row.prior])).toEqual([
      ['OPERATING REVENUE', 1000, null], ['COST OF SALES', -400, null], ['GROSS PROFIT', 600, null], ['OTHER INCOME', 20, null],
      ['ADMINISTRATIVE AND OTHER OPERATING EXPENSES', -450, null], ['OTHER EXPENSES', -20, null], ['PROFIT BEFORE TAXATION', 150, null],
      ['TAXATION', -30, null], ['PROFIT AFTER TAXATION', 120, null],
    ]);
  });

  it('rolls equity forward from the capital and retained items', () => {
    expect(partOf(build(), 'statement_of_changes_in_equity').rows).toEqual([
      { type: 'header', columns: ['', 'Share capital RM', 'Accumulated profit/loss RM', 'Total RM'] },
      { type: 'item', columns: ['Balance brought forward', 100, 100, ''] },
      { type: 'item', columns: ['Total comprehensive profit for the financial year', '-', 150, ''] },
      { type: 'total', columns: ['Balance carried forward', 100, 400, 700] },
    ]);
  });

  it('without a capital item shows only the carried-forward row, the total equity first', () => {
    const result = build({ figures: figures({ equityItems: [{ name: 'Owner funds', value: 700, prior: null, raw: '', section: 'equity' }] }) });
    expect(partOf(result, 'statement_of_changes_in_equity').rows.slice(1)).toEqual([
      { type: 'total', columns: ['Balance carried forward', 700, 150, 700] },
    ]);
  });

  it('leaves the cash flows to be completed except the profit before taxation', () => {
    const rows = partOf(build({ figures: figures({ taxation: 30 }) }), 'statement_of_cash_flows').rows;
    expect(rows.map((row) => [row.type, row.columns[0], row.columns[1]])).toEqual([
      ['section', 'CASH FLOW FROM OPERATING ACTIVITIES', null],
      ['item', 'Profit before taxation', 150],
      ['item', 'Adjustments for non-cash items', null],
      ['item', 'Operating profit before working capital changes', '[to be completed]'],
      ['item', 'Changes in working capital', '[to be completed]'],
      ['item', 'Net cash from operating activities', '[to be completed]'],
      ['section', 'CASH FLOW FROM INVESTING ACTIVITIES', null],
      ['item', 'Net cash used in investing activities', '[to be completed]'],
      ['section', 'CASH FLOW FROM FINANCING ACTIVITIES', null],
      ['item', 'Net cash from financing activities', '[to be completed]'],
      ['item', 'Net increase in cash and cash equivalents', '[to be completed]'],
      ['item', 'Cash and cash equivalents at beginning of year', '[to be completed]'],
      ['total', 'Cash and cash equivalents at end of year', '[to be completed]'],
    ]);
  });

  it('without figures keeps the rows with empty amounts', () => {
    const result = build({ figures: null });
    expect(result.package.reportType).toBe('unqualified');
    expect(partOf(result, 'statement_of_financial_position').rows.find((row) => row.label === 'TOTAL ASSETS').current).toBeNull();
    expect(partOf(result, 'statement_of_cash_flows').rows[1].columns[1]).toBe('[to be completed]');
    expect(partOf(result, 'statement_of_changes_in_equity').rows.slice(1)).toEqual([{ type: 'total', columns: ['Balance carried forward', null, '', null] }]);
  });

  it('is a qualified full package in nine parts with the fixed contents', () => {
    const result = build({ gatekeeper: gatekeeper('2025-12', 'YELLOW') });
    expect(result).toMatchObject({ ok: true, verdict: 'YELLOW', draft: true, company: 'Acme Sdn Bhd', fye: '2025-12', fyeLabel: '31 December 2025' });
    expect(result.package).toMatchObject({ kind: 'full_package', draft: true, reportType: 'qualified' });
    expect(result.package.parts.map((part) => part.key)).toEqual([
      'directors_report', 'statement_by_directors', 'statutory_declaration', 'auditors_report', 'statement_of_financial_position',
      'statement_of_comprehensive_income', 'statement_of_changes_in_equity', 'statement_of_cash_flows', 'notes',
    ]);
    expect(result.package.contents.map((entry) => `${entry.title} ${entry.page}`)).toEqual([
      'Directors’ Report 1', 'Statement by Directors 3', 'Statutory Declaration 4', 'Independent Auditors’ Report 5',
      'Statement of Financial Position 9', 'Statement of Comprehensive Income 10', 'Statement of Changes in Equity 11',
      'Statement of Cash Flows 12', 'Notes to the Financial Statements 13',
    ]);
    expect(partOf(result, 'auditors_report')).toMatchObject({
      heading: 'INDEPENDENT AUDITORS’ REPORT TO THE MEMBERS OF', addressee: 'Acme Sdn Bhd', incorporatedUnder: 'Companies Act 1965', companyNo: '',
    });
    expect(partOf(result, 'auditors_report').sections[1].heading).toBe('Qualified Opinion');
    expect(partOf(result, 'notes').blocks.map((block) => block.heading)).toEqual([
      '1. GENERAL INFORMATION', '2. PRINCIPAL ACTIVITIES', '3. BASIS OF PREPARATION', '4. SIGNIFICANT ACCOUNTING POLICIES',
    ]);
    expect(result.package.disclaimer).toMatch(/^DRAFT — generated from the audit pre-check\. .* before issue\.$/);
  });
});
