// The model of a complete draft statutory package of a Malaysian private
// company: cover, contents and nine parts from the directors' report to the
// notes, built from the pre-check results and the particulars the user typed.
// It is always a draft; the PDF writer draws it.
import { round2 } from './amounts.js';
import {
  buildAuditorsReport,
  daysInMonth,
  fyeLabelOf,
  notIssuedReasons,
  opinionOf,
  precheckVerdict,
  statementsFye,
  trimmedText,
} from './auditorsReport.js';

export const FIRM_LETTERHEAD_FIELDS = [
  { key: 'firmAddress', label: 'Firm address', placeholder: '[Firm address]' },
  { key: 'firmTel', label: 'Tel', placeholder: '[Tel]' },
  { key: 'firmFax', label: 'Fax', placeholder: '[Fax]' },
];

export const DEFAULT_DIVIDENDS_DESCRIPTION = 'No dividend was paid since the end of the previous financial year and the directors '
  + 'do not recommend the payment of any dividend for the current financial year.';

const DEFAULT_INCORPORATED_UNDER = 'Companies Act 1965';

export const PACKAGE_PARTICULARS_DEFAULTS = {
  companyNo: '',
  incorporatedUnder: DEFAULT_INCORPORATED_UNDER,
  registeredOffice: [],
  principalPlace: [],
  principalActivities: '',
  auditFee: '',
  dividendsDescription: DEFAULT_DIVIDENDS_DESCRIPTION,
  directors: [],
  shareholdings: [],
  fmDirector: '',
  commissionerOfOaths: '',
  place: 'Kuala Lumpur',
  firmName: '',
};

export const CONTENTS = [
  { title: 'Directors’ Report', page: 1 },
  { title: 'Statement by Directors', page: 3 },
  { title: 'Statutory Declaration', page: 4 },
  { title: 'Independent Auditors’ Report', page: 5 },
  { title: 'Statement of Financial Position', page: 9 },
  { title: 'Statement of Comprehensive Income', page: 10 },
  { title: 'Statement of Changes in Equity', page: 11 },
  { title: 'Statement of Cash Flows', page: 12 },
  { title: 'Notes to the Financial Statements', page: 13 },
];

export const PACKAGE_DISCLAIMER = 'DRAFT — generated from the audit pre-check. This document is not the signed financial '
  + 'statements of the Company and does not constitute an audit report for the purposes of the Companies Act 2016. All figures, '
  + 'disclosures and sign-offs must be completed, verified and approved by the directors and the approved company auditor before issue.';

const STATEMENT_NOTE = 'The annexed notes form an integral part of these financial statements.';
const TO_BE_COMPLETED = '[to be completed]';

const textList = (value) => (Array.isArray(value) ? value.map(trimmedText).filter(Boolean) : []);

const cellValue = (value) => (typeof value === 'number' && Number.isFinite(value) ? value : trimmedText(value));

// The stored particulars laid over the defaults: a stored value replaces the
// default; values of the wrong kind count as empty.
function companyParticulars(profile, firm) {
  const stored = profile && typeof profile === 'object' ? profile : {};
  const merged = { ...PACKAGE_PARTICULARS_DEFAULTS };
  for (const key of Object.keys(PACKAGE_PARTICULARS_DEFAULTS)) {
    if (stored[key] !== undefined && stored[key] !== null) merged[key] = stored[key];
  }
  for (const key of ['registeredOffice', 'principalPlace', 'directors']) merged[key] = textList(merged[key]);
  for (const key of Object.keys(merged)) {
    if (!Array.isArray(PACKAGE_PARTICULARS_DEFAULTS[key])) merged[key] = trimmedText(merged[key]);
  }
  merged.shareholdings = (Array.isArray(stored.shareholdings) ? stored.shareholdings : [])
    .filter((holding) => holding && typeof holding === 'object')
    .map((holding) => ({
      name: trimmedText(holding.name),
      atStart: cellValue(holding.atStart),
      bought: cellValue(holding.bought),
      sold: cellValue(holding.sold),
      atEnd: cellValue(holding.atEnd),
    }));
  if (!merged.firmName) merged.firmName = trimmedText(firm?.firmName);
  return merged;
}

const pad2 = (n) => String(n).padStart(2, '0');

function fyeDates(parts) {
  if (!parts) return { fyeShort: '[date]', priorYear: '[prior date]' };
  const year = Number(parts.year);
  // A 29 February year end compares with the prior year's month end, a date that exists.
  const priorDay = Math.min(parts.day, daysInMonth(year - 1, parts.month));
  return {
    fyeShort: `${pad2(parts.day)}.${pad2(parts.month)}.${parts.year}`,
    priorYear: `${pad2(priorDay)}.${pad2(parts.month)}.${year - 1}`,
  };
}

const paragraphsOf = (text) => text.split(/\r?\n/);

function directorsReportSections(p) {
  const firmName = p.firmName || '[Audit Firm]';
  return [
    ['PRINCIPAL ACTIVITIES', `The Company is principally engaged in the business of ${p.principalActivities || '[principal activities]'}. `
      + 'There have been no significant changes in the nature of these activities during the financial year.'],
    ['DIVIDENDS', p.dividendsDescription || DEFAULT_DIVIDENDS_DESCRIPTION],
    ['RESERVES AND PROVISIONS', 'There were no material transfers to or from reserves or provisions during the financial year.'],
    ['ISSUES OF SHARES AND DEBENTURES', 'During the financial year:-\n'
      + '(a) there were no changes in the authorised and issued and paid-up share capital of the Company; and\n'
      + '(b) there were no issues of debentures by the Company.'],
    ['OPTIONS GRANTED OVER UNISSUED SHARES', 'During the financial year, no options were granted by the Company to any person to '
      + 'take up any unissued shares in the Company.'],
    ['BAD AND DOUBTFUL DEBTS', 'Before the financial statements of the Company were made out, the directors took reasonable steps '
      + 'to ascertain that action had been taken in relation to the writing off of bad debts and the making of allowance for doubtful '
      + 'debts and satisfied themselves that all known bad debts had been written off and that adequate allowance had been made for '
      + 'doubtful debts.\n\n'
      + 'At the date of this report, the directors are not aware of any circumstances which would render the amount written off for '
      + 'bad debts, or the amount of the allowance for doubtful debts, in the financial statements of the Company inadequate to any '
      + 'substantial extent.'],
    ['CURRENT ASSETS', 'Before the financial statements of the Company were made out, the directors took reasonable steps to ensure '
      + 'that any current assets, which were unlikely to be realised in the ordinary course of business including their value as shown '
      + 'in the accounting records of the Company, have been written down to an amount which they might be expected so to realise.\n\n'
      + 'At the date of this report, the directors are not aware of any circumstances which would render the values attributed to the '
      + 'current assets in the financial statements of the Company misleading.'],
    ['VALUATION METHODS', 'At the date of this report, the directors are not aware of any circumstances which have arisen which '
      + 'render adherence to the existing methods of valuation of assets or liabilities of the Company misleading or inappropriate.'],
    ['CONTINGENT AND OTHER LIABILITIES', 'At the date of this report, there does not exist:-\n'
      + '(a) any charge on the assets of the Company which has arisen since the end of the financial year which secures the '
      + 'liabilities of any other person; or\n'
      + '(b) any contingent liability of the Company which has arisen since the end of the financial year.\n\n'
      + 'No contingent or other liability of the Company has become enforceable, or is likely to become enforceable, within the '
      + 'period of twelve months after the end of the financial year which, in the opinion of the directors, will or may '
      + 'substantially affect the ability of the Company to meet its obligations as and when they fall due.'],
    ['CHANGE OF CIRCUMSTANCES', 'At the date of this report, the directors are not aware of any circumstances not otherwise dealt '
      + 'with in this report or the financial statements of the Company which would render any amount stated in the financial '
      + 'statements misleading.'],
    ['ITEMS OF AN UNUSUAL NATURE', 'The results of the operations of the Company during the financial year were not, in the opinion '
      + 'of the directors, substantially affected by any item, transaction or event of a material and unusual nature.\n\n'
      + 'There has not arisen in the interval between the end of the financial year and the date of this report any item, '
      + 'transaction or event of a material and unusual nature likely, in the opinion of the directors, to affect substantially the '
      + 'results of the operations of the Company for the financial year in which this report is made.'],
    ['DIRECTORS’ BENEFITS', 'Since the end of the previous financial year, no director has received or become entitled to receive '
      + 'any benefit by reason of a contract made by the Company or a related corporation with the director or with a firm of which '
      + 'the director is a member, or with a company in which the director has a substantial financial interest.\n\n'
      + 'Neither at the end of the financial year, nor at any time during that year, did there subsist any arrangement to which the '
      + 'Company is a party, whose object is to enable the directors of the Company to acquire benefits by means of the acquisition '
      + 'of shares in, or debentures of, the Company or any other body corporate.'],
    ['AUDITORS’ REMUNERATION', 'During the financial year, the total amount paid to or receivable by the auditors as remuneration '
      + `for their services was RM${p.auditFee || '[audit fee]'}/-.`],
    ['AUDITORS', `The auditors, Messrs. ${firmName} have expressed their willingness to continue in office.`],
  ].map(([heading, text]) => ({ heading, paragraphs: paragraphsOf(text) }));
}

const row = (type, label, current = null, prior = null) => ({ type, label, note: null, current, prior });
const gridRow = (type, columns) => ({ type, columns });

const itemsOf = (bs, section) => (bs?.items ?? [])
  .filter((item) => item.section === section)
  .map((item) => row('item', item.name, item.value, item.prior ?? null));

function financialPositionRows(bs) {
  const totals = bs?.totals ?? {};
  const priors = bs?.priorTotals ?? {};
  const total = (label, key) => row('total', label, totals[key] ?? null, priors[key] ?? null);
  const hasNetIncome = bs?.netIncome !== null && bs?.netIncome !== undefined;
  return [
    row('section', 'ASSETS'),
    row('section', 'NON-CURRENT ASSETS'),
    ...itemsOf(bs, 'long-term assets'),
    total('TOTAL NON-CURRENT ASSETS', 'longTermAssets'),
    row('section', 'CURRENT ASSETS'),
    ...itemsOf(bs, 'current assets'),
    total('TOTAL CURRENT ASSETS', 'currentAssets'),
    total('TOTAL ASSETS', 'totalAssets'),
    row('section', 'EQUITY AND LIABILITIES'),
    row('section', 'EQUITY'),
    ...itemsOf(bs, 'equity'),
    ...(hasNetIncome ? [row('item', 'PROFIT AFTER TAXATION FOR THE FINANCIAL YEAR', bs.netIncome)] : []),
    total('TOTAL EQUITY', 'equity'),
    row('section', 'CURRENT LIABILITIES'),
    ...itemsOf(bs, 'current liabilities'),
    total('TOTAL CURRENT LIABILITIES', 'currentLiabilities'),
    total('TOTAL LIABILITIES', 'currentLiabilities'),
    total('TOTAL EQUITY AND LIABILITIES', 'totalLiabilitiesEquity'),
  ];
}

function comprehensiveIncomeRows(pl) {
  const t = pl?.totals;
  const p = pl?.priorTotals ?? {};
  const value = (key) => (t ? t[key] : null);
  const cost = (amount) => (amount === null || amount === undefined ? null : round2(-amount));
  const rows = [
    row('item', 'OPERATING REVENUE', value('income'), p.income ?? null),
    row('item', 'COST OF SALES', cost(value('costOfSales')), cost(p.costOfSales)),
    row('total', 'GROSS PROFIT', value('grossProfit'), p.grossProfit ?? null),
  ];
  if (t && t.otherIncome !== 0) rows.push(row('item', 'OTHER INCOME', t.otherIncome, p.otherIncome ?? null));
  rows.push(row('item', 'ADMINISTRATIVE AND OTHER OPERATING EXPENSES', cost(value('expenses')), cost(p.expenses)));
  if (t && t.otherExpenses !== 0) rows.push(row('item', 'OTHER EXPENSES', cost(t.otherExpenses)));
  const beforeTax = t ? round2(t.grossProfit + t.otherIncome - t.expenses - t.otherExpenses) : null;
  rows.push(
    row('total', 'PROFIT BEFORE TAXATION', beforeTax),
    row('item', 'TAXATION', cost(value('taxation')), cost(p.taxation)),
    row('total', 'PROFIT AFTER TAXATION', value('netEarnings'), p.netEarnings ?? null),
  );
  return rows;
}

function changesInEquityRows(bs, pl) {
  const equityItems = (bs?.items ?? []).filter((item) => item.section === 'equity');
  const capital = equityItems.find((item) => /capital/i.test(item.name));
  const retained = equityItems.find((item) => /retained|accumulated|profit & loss/i.test(item.name));
  const netEarnings = pl?.totals?.netEarnings ?? null;
  const totalEquity = bs?.totals?.equity ?? null;
  const rows = [gridRow('header', ['', 'Share capital RM', 'Accumulated profit/loss RM', 'Total RM'])];
  if (capital) {
    rows.push(
      gridRow('item', ['Balance brought forward', capital.prior ?? '[prior]', retained?.prior ?? '[prior]', '']),
      gridRow('item', ['Total comprehensive profit for the financial year', '-', netEarnings, '']),
    );
  }
  let accumulated = '';
  if (retained && netEarnings !== null) accumulated = round2(retained.value + netEarnings);
  else if (retained) accumulated = retained.value;
  else if (netEarnings !== null) accumulated = netEarnings;
  rows.push(gridRow('total', ['Balance carried forward', capital ? capital.value : totalEquity, accumulated, totalEquity]));
  return rows;
}

function cashFlowRows(pl) {
  const t = pl?.totals;
  const beforeTax = t ? round2(t.netEarnings + (t.taxation ?? 0)) : TO_BE_COMPLETED;
  const line = (type, label, amount = null) => gridRow(type, [label, amount, null, null]);
  return [
    line('section', 'CASH FLOW FROM OPERATING ACTIVITIES'),
    line('item', 'Profit before taxation', beforeTax),
    line('item', 'Adjustments for non-cash items'),
    line('item', 'Operating profit before working capital changes', TO_BE_COMPLETED),
    line('item', 'Changes in working capital', TO_BE_COMPLETED),
    line('item', 'Net cash from operating activities', TO_BE_COMPLETED),
    line('section', 'CASH FLOW FROM INVESTING ACTIVITIES'),
    line('item', 'Net cash used in investing activities', TO_BE_COMPLETED),
    line('section', 'CASH FLOW FROM FINANCING ACTIVITIES'),
    line('item', 'Net cash from financing activities', TO_BE_COMPLETED),
    line('item', 'Net increase in cash and cash equivalents', TO_BE_COMPLETED),
    line('item', 'Cash and cash equivalents at beginning of year', TO_BE_COMPLETED),
    // Total current assets are not cash: the closing balance is left to the accountant too.
    line('total', 'Cash and cash equivalents at end of year', TO_BE_COMPLETED),
  ];
}

function firmLinesOf(firm) {
  const tel = trimmedText(firm?.firmTel);
  const fax = trimmedText(firm?.firmFax);
  return [
    trimmedText(firm?.firmName) || '[Audit Firm]',
    '[CHARTERED ACCOUNTANTS]',
    trimmedText(firm?.firmAddress),
    tel ? `Tel: ${tel}` : '',
    fax ? `Fax: ${fax}` : '',
  ].filter(Boolean);
}

export function buildStatementsPackage({ gatekeeper, figures, company, firm, profile } = {}) {
  const verdict = precheckVerdict(gatekeeper, figures);
  if (verdict === 'RED') {
    return { ok: false, verdict, opinion: 'not_issued', reasons: notIssuedReasons(gatekeeper, figures) };
  }
  const companyName = trimmedText(company) || null;
  const { fye, parts } = statementsFye(gatekeeper, figures);
  const fyeLabel = fyeLabelOf(parts);
  const { fyeShort, priorYear } = fyeDates(parts);
  const p = companyParticulars(profile, firm);
  const directors = p.directors.length > 0 ? p.directors : ['[Director 1]', '[Director 2]'];
  const signatories = directors.slice(0, 2);
  const reportDate = trimmedText(firm?.reportDate);
  const incorporatedUnder = p.incorporatedUnder || DEFAULT_INCORPORATED_UNDER;
  const companyText = companyName ?? '[Company Name]';
  const signBlock = { label: 'DATED', signatories, place: p.place || '[place]', date: reportDate };
  const report = buildAuditorsReport({ gatekeeper, figures, company: companyName, firm });
  const bs = figures?.figures?.bs ?? null;
  const pl = figures?.figures?.pl ?? null;
  const periodSubheading = `for the financial period ended ${fyeLabel}`;
  const statementColumns = ['Note', fyeShort, priorYear];
  const principalActivities = directorsReportSections(p)[0];

  const directorsBlocks = [
    ...directorsReportSections(p),
    {
      heading: 'DIRECTORS',
      paragraphs: ['The directors who served since the date of the last report are as follows:-', ...directors.map((name) => `- ${name}`)],
    },
  ];
  if (p.shareholdings.length > 0) {
    directorsBlocks.push({
      heading: 'DIRECTORS’ INTERESTS',
      paragraphs: ['According to the register of directors’ shareholdings, the interests of directors holding office at the end of '
        + 'the financial year in shares in the Company during the financial year are as follows:-'],
      table: {
        headers: ['Director', `At ${priorYear}`, 'Bought', 'Sold', `At ${fyeShort}`],
        rows: p.shareholdings.map((h) => [h.name, h.atStart, h.bought, h.sold, h.atEnd]),
      },
    });
  }
  directorsBlocks.push({ heading: 'SIGNED IN ACCORDANCE WITH A RESOLUTION OF THE DIRECTORS', paragraphs: [], signBlock });

  const joinedAddress = (lines, placeholder) => (lines.length > 0 ? lines.join(', ') : placeholder);
  const parts9 = [
    {
      key: 'directors_report',
      heading: 'DIRECTORS’ REPORT',
      intro: 'The directors hereby submit their report and the audited financial statements of the Company for the financial '
        + `period ended ${fyeLabel}.`,
      blocks: directorsBlocks,
    },
    {
      key: 'statement_by_directors',
      heading: 'STATEMENT BY DIRECTORS',
      subheading: 'PURSUANT TO SECTION 251(2) OF THE COMPANIES ACT 2016',
      blocks: [{
        heading: null,
        paragraphs: [`The directors of ${companyText}, state that, in their opinion, the accompanying financial statements are drawn `
          + 'up in accordance with Malaysian Private Entities Reporting Standard and the requirements of the Companies Act 2016 in '
          + 'Malaysia so as to give a true and fair view of the financial position of the Company as of '
          + `${fyeLabel} and of its financial performance and cash flows for the financial period ended on that date.`],
        signBlock,
      }],
    },
    {
      key: 'statutory_declaration',
      heading: 'STATUTORY DECLARATION',
      subheading: 'PURSUANT TO SECTION 251(1)(b) OF THE COMPANIES ACT 2016',
      blocks: [{
        heading: null,
        paragraphs: [`I, ${p.fmDirector || '[Director responsible for financial management]'}, being the director primarily `
          + `responsible for the financial management of ${companyText}, do solemnly and sincerely declare that the financial `
          + 'statements are, in my opinion, correct, and I make this solemn declaration conscientiously believing the same to be '
          + 'true and by virtue of the provisions of the Statutory Declarations Act 1960.'],
        declarationBlock: {
          declaredAt: p.place,
          declarant: p.fmDirector || '[Director responsible for financial management]',
          beforeMe: p.commissionerOfOaths || null,
        },
      }],
    },
    {
      key: 'auditors_report',
      heading: 'INDEPENDENT AUDITORS’ REPORT TO THE MEMBERS OF',
      addressee: companyText,
      incorporatedUnder,
      companyNo: p.companyNo,
      sections: report.sections,
      signoff: report.signoff,
      limitation: report.limitation,
    },
    {
      key: 'statement_of_financial_position',
      heading: 'STATEMENT OF FINANCIAL POSITION',
      subheading: `as at ${fyeLabel}`,
      note: STATEMENT_NOTE,
      columns: statementColumns,
      rows: financialPositionRows(bs),
    },
    {
      key: 'statement_of_comprehensive_income',
      heading: 'STATEMENT OF COMPREHENSIVE INCOME',
      subheading: periodSubheading,
      note: STATEMENT_NOTE,
      columns: statementColumns,
      rows: comprehensiveIncomeRows(pl),
    },
    {
      key: 'statement_of_changes_in_equity',
      heading: 'STATEMENT OF CHANGES IN EQUITY',
      subheading: periodSubheading,
      note: STATEMENT_NOTE,
      rows: changesInEquityRows(bs, pl),
    },
    {
      key: 'statement_of_cash_flows',
      heading: 'STATEMENT OF CASH FLOWS',
      subheading: periodSubheading,
      note: STATEMENT_NOTE,
      rows: cashFlowRows(pl),
    },
    {
      key: 'notes',
      heading: 'NOTES TO THE FINANCIAL STATEMENTS',
      blocks: [
        {
          heading: '1. GENERAL INFORMATION',
          paragraphs: [
            `The Company is a private company limited by shares and is incorporated under ${incorporatedUnder} in Malaysia. The `
              + 'domicile of the Company is Malaysia. The registered office and principal place of business are as follows:-',
            `Registered office: ${joinedAddress(p.registeredOffice, '[registered office]')}`,
            `Principal place of business: ${joinedAddress(p.principalPlace, '[principal place of business]')}`,
            'The financial statements were authorised for issue by the Board of Directors in accordance with a resolution of the '
              + `directors dated ${reportDate || '[date]'}.`,
          ],
        },
        { heading: '2. PRINCIPAL ACTIVITIES', paragraphs: principalActivities.paragraphs },
        {
          heading: '3. BASIS OF PREPARATION',
          paragraphs: ['The financial statements of the Company are prepared under the historical cost convention and modified to '
            + 'include other bases of valuation as disclosed in other sections under significant accounting policies, and in '
            + 'compliance with MPERS and the requirements of the Companies Act 2016 in Malaysia.'],
        },
        {
          heading: '4. SIGNIFICANT ACCOUNTING POLICIES',
          paragraphs: ['The accounting policies set out below have been applied consistently to the periods presented in these '
            + 'financial statements. The full set of policies and the notes to the financial statements are to be completed by the '
            + 'accountant before issue.'],
        },
      ],
    },
  ];

  const firmName = trimmedText(firm?.firmName);
  const statementsPackage = {
    kind: 'full_package',
    draft: true,
    company: companyName,
    companyNo: p.companyNo,
    incorporatedUnder,
    fye,
    fyeLabel,
    fyeShort,
    priorYear,
    reportType: opinionOf(verdict),
    cover: {
      title: 'Financial Report',
      subtitle: 'for the financial period ended',
      period: fyeLabel,
      firmName: firmName || '[Audit Firm]',
      firmAddress: trimmedText(firm?.firmAddress),
      firmTel: trimmedText(firm?.firmTel),
      firmFax: trimmedText(firm?.firmFax),
      firmLines: firmLinesOf(firm),
    },
    contents: CONTENTS,
    parts: parts9,
    disclaimer: PACKAGE_DISCLAIMER,
  };
  return { ok: true, verdict, draft: true, company: companyName, fye, fyeLabel, package: statementsPackage };
}
