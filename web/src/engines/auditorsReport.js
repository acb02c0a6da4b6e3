// Planning materiality of the reconciled figures, the pre-check verdict, the
// financial year end as the statements write it, and the draft independent
// auditors' report whose opinion follows from the verdict.
import { round2 } from './amounts.js';

export const MATERIALITY_BENCHMARKS = [
  { key: 'income', label: '2% of gross income', rate: 0.02, base: ({ pl }) => pl?.totals?.income },
  { key: 'netProfit', label: '5% of profit after tax', rate: 0.05, base: ({ pl }) => pl?.totals?.netEarnings },
  { key: 'accumulatedProfits', label: '5% of accumulated profits (equity)', rate: 0.05, base: ({ bs }) => bs?.totals?.equity },
  { key: 'totalAssets', label: '10% of total assets', rate: 0.1, base: ({ bs }) => bs?.totals?.totalAssets },
];

export function planningMateriality({ pl, bs } = {}) {
  if (!pl && !bs) return null;
  const rows = MATERIALITY_BENCHMARKS.map((benchmark) => {
    const raw = Math.abs(Number(benchmark.base({ pl, bs })) || 0);
    return { key: benchmark.key, label: benchmark.label, base: Math.round(raw), amount: round2(raw * benchmark.rate) };
  });
  return { rows, overall: round2(Math.min(...rows.map((row) => row.amount))), currency: 'RM' };
}

export const FIRM_SIGNOFF_FIELDS = [
  { key: 'firmName', label: 'Audit firm name', placeholder: '[Audit Firm]' },
  { key: 'afNumber', label: 'AF number', placeholder: '[AF XXXX]' },
  { key: 'partnerName', label: 'Signing partner', placeholder: '[Partner]' },
  { key: 'partnerMemberNumber', label: 'MIA / practising certificate number', placeholder: '[99999/99/9999 (J)]' },
  { key: 'reportDate', label: 'Report date', placeholder: '[Date]' },
  { key: 'location', label: 'Location in the country', placeholder: '[Location in the country]' },
];

const MONTH_NAMES = [
  'January', 'February', 'March', 'April', 'May', 'June',
  'July', 'August', 'September', 'October', 'November', 'December',
];

export const daysInMonth = (year, month) => new Date(Date.UTC(year, month, 0)).getUTCDate();

const pad2 = (n) => String(n).padStart(2, '0');

// "YYYY-MM-DD", or "YYYY-MM" standing for the month's last day; anything else,
// an impossible date among it, gives null.
export function fyeParts(text) {
  const match = /^(\d{4})-(\d{2})(?:-(\d{2}))?$/.exec(typeof text === 'string' ? text.trim() : '');
  if (!match) return null;
  const year = Number(match[1]);
  const month = Number(match[2]);
  if (month < 1 || month > 12) return null;
  const lastDay = daysInMonth(year, month);
  const day = match[3] === undefined ? lastDay : Number(match[3]);
  if (day < 1 || day > lastDay) return null;
  return { day, monthName: MONTH_NAMES[month - 1], month, year: match[1], date: `${match[1]}-${pad2(month)}-${pad2(day)}` };
}

export const fyeLabelOf = (parts) => (parts ? `${parts.day} ${parts.monthName} ${parts.year}` : '[date]');

// The year end of the statements: the gatekeeper's common key, else the date
// the Report screen attached to the figures.
export function statementsFye(gatekeeper, figures) {
  for (const text of [gatekeeper?.fyeCanonical, figures?.fyeIso]) {
    const parts = fyeParts(text);
    if (parts) return { fye: text.trim(), parts };
  }
  return { fye: null, parts: null };
}

const VERDICT_RANK = { GREEN: 0, YELLOW: 1, RED: 2 };

// The worse of the gatekeeper's and the figures' verdicts: a missing or
// mismatched document can never be outweighed by figures that reconcile.
export function precheckVerdict(gatekeeper, figures) {
  const verdicts = [gatekeeper?.verdict, figures?.verdict].filter((v) => v in VERDICT_RANK);
  if (verdicts.length === 0) return 'RED';
  return verdicts.reduce((worst, v) => (VERDICT_RANK[v] > VERDICT_RANK[worst] ? v : worst));
}

export function notIssuedReasons(gatekeeper, figures) {
  const gatekeeperNotes = gatekeeper?.summary?.notes ?? [];
  const figureErrors = (figures?.notes ?? []).filter((note) => note.severity === 'error');
  return [...gatekeeperNotes, ...figureErrors].map((note) => `${note.role}: ${note.message}`);
}

export const opinionOf = (verdict) => ({ GREEN: 'unqualified', YELLOW: 'qualified' })[verdict] ?? 'not_issued';

const RESPONSIBILITIES_TITLE = 'Auditor’s Responsibilities for the Audit of the Financial Statements';

export const LIMITATION_TEXT = 'This report is made solely to the members of the Company, as a body, in accordance with Section 266 of '
  + 'the Companies Act 2016 in Malaysia and for no other purpose. We do not assume responsibility to any other person for the '
  + 'content of this report.';

function opinionSection(qualified, company, date) {
  const scope = `We have audited the financial statements of ${company}, which comprise the statement of financial position as at ${date}, `
    + 'and the statement of profit or loss and other comprehensive income, statement of changes in equity and statement of cash '
    + 'flows for the financial year then ended, and notes to the financial statements, including a summary of significant '
    + 'accounting policies, as set out on pages [x] to [y].';
  const opinion = `our opinion, the accompanying financial statements give a true and fair view of the financial position of the Company as at ${date}, `
    + 'and of its financial performance and cash flows for the financial year then ended in accordance with Malaysian Private '
    + 'Entities Reporting Standards and the requirements of the Companies Act 2016 in Malaysia.';
  if (!qualified) return { heading: 'Opinion', paragraphs: [scope, `In ${opinion}`] };
  return {
    heading: 'Qualified Opinion',
    paragraphs: [scope, `Except for the possible effects of the matters described in the Basis for Qualified Opinion paragraph, in ${opinion}`],
  };
}

function basisSection(qualified, findings) {
  const ending = findings.length > 0 ? 'basis for our qualified opinion.' : 'basis for our opinion.';
  const paragraphs = [
    'We conducted our audit in accordance with approved standards on auditing in Malaysia and International Standards on '
      + `Auditing. Our responsibilities under those standards are further described in the “${RESPONSIBILITIES_TITLE}” section `
      + `of our report. We believe that the audit evidence we have obtained is sufficient and appropriate to provide a ${ending}`,
  ];
  if (findings.length > 0) {
    paragraphs.push('The following matters identified during the pre-check of the financial statements require resolution before '
      + `the opinion can be concluded: ${findings.map((note) => note.message).join(' ')}`);
  }
  return { heading: qualified ? 'Basis for Qualified Opinion' : 'Basis for Opinion', paragraphs };
}

const STANDARD_SECTIONS = [
  {
    heading: 'Independence and Other Ethical Responsibilities',
    paragraphs: [
      'We are independent of the Company in accordance with the By-Laws (On Professional Ethics, Conduct and Practice) of the '
        + 'Malaysian Institute of Accountants (“By-Laws”) and the International Ethics Standards Board for Accountants’ International '
        + 'Code of Ethics for Professional Accountants (including International Independence Standards) (“IESBA Code”), and we have '
        + 'fulfilled our other ethical responsibilities in accordance with the By-Laws and the IESBA Code.',
    ],
  },
  {
    heading: 'Responsibilities of the Directors for the Financial Statements',
    paragraphs: [
      'The directors are responsible for the preparation of financial statements of the Company that give a true and fair view in '
        + 'accordance with Malaysian Private Entities Reporting Standards and the requirements of the Companies Act 2016 in Malaysia. '
        + 'The directors are also responsible for such internal control as the directors determine is necessary to enable the '
        + 'preparation of financial statements of the Company that are free from material misstatement, whether due to fraud or error.',
      'In preparing the financial statements, the directors are responsible for assessing the Company’s ability to continue as a going '
        + 'concern, disclosing, as applicable, matters related to going concern and using the going concern basis of accounting unless '
        + 'the directors either intend to liquidate the Company or to cease operations, or have no realistic alternative but to do so.',
    ],
  },
  {
    heading: RESPONSIBILITIES_TITLE,
    paragraphs: [
      'Our objectives are to obtain reasonable assurance about whether the financial statements as a whole are free from material '
        + 'misstatement, whether due to fraud or error, and to issue an auditors’ report that includes our opinion. Reasonable assurance '
        + 'is a high level of assurance, but is not a guarantee that an audit conducted in accordance with approved standards on auditing '
        + 'in Malaysia and International Standards on Auditing will always detect a material misstatement when it exists. Misstatements '
        + 'can arise from fraud or error and are considered material if, individually or in the aggregate, they could reasonably be '
        + 'expected to influence the economic decisions of users taken on the basis of these financial statements.',
      'As part of an audit in accordance with approved standards on auditing in Malaysia and International Standards on Auditing, we '
        + 'exercise professional judgement and maintain professional scepticism throughout the audit. We also:',
      '(a) Identify and assess the risks of material misstatement of the financial statements of the Company, whether due to fraud or '
        + 'error, design and perform audit procedures responsive to those risks, and obtain audit evidence that is sufficient and '
        + 'appropriate to provide a basis for our opinion. The risk of not detecting a material misstatement resulting from fraud is '
        + 'higher than for one resulting from error, as fraud may involve collusion, forgery, intentional omissions, misrepresentations, '
        + 'or the override of internal control.',
      '(b) Obtain an understanding of internal control relevant to the audit in order to design audit procedures that are appropriate '
        + 'in the circumstances, but not for the purpose of expressing an opinion on the effectiveness of the Company’s internal control.',
      '(c) Evaluate the appropriateness of accounting policies used and the reasonableness of accounting estimates and related '
        + 'disclosures made by the directors.',
      '(d) Conclude on the appropriateness of the directors’ use of the going concern basis of accounting and, based on the audit '
        + 'evidence obtained, whether a material uncertainty exists related to events or conditions that may cast significant doubt '
        + 'on the Company’s ability to continue as a going concern. If we conclude that a material uncertainty exists, we are required '
        + 'to draw attention in our auditors’ report to the related disclosures in the financial statements of the Company or, if such '
        + 'disclosures are inadequate, to modify our opinion. Our conclusions are based on the audit evidence obtained up to the date '
        + 'of our auditors’ report. However, future events or conditions may cause the Company to cease to continue as a going concern.',
      '(e) Evaluate the overall presentation, structure and content of the financial statements of the Company, including the '
        + 'disclosures, and whether the financial statements represent the underlying transactions and events in a manner that '
        + 'achieves fair presentation.',
      'We communicate with the directors regarding, among other matters, the planned scope and timing of the audit and significant '
        + 'audit findings, including any significant deficiencies in internal control that we identify during our audit.',
    ],
  },
  {
    heading: 'Reporting pursuant to Section 266(3) of the Companies Act 2016',
    paragraphs: [
      'In accordance with the requirements of the Companies Act 2016, we report that the Company has kept proper accounting records '
        + 'and other records as required by the Act, and that the financial statements are in agreement with those records.',
    ],
  },
  { heading: 'Report on Other Legal and Regulatory Requirements', paragraphs: [LIMITATION_TEXT] },
];

// Typed particulars: text trimmed, a number as its digits, anything else empty.
export function trimmedText(value) {
  if (typeof value === 'string') return value.trim();
  return typeof value === 'number' && Number.isFinite(value) ? String(value) : '';
}

export function buildAuditorsReport({ gatekeeper, figures, company, firm } = {}) {
  const verdict = precheckVerdict(gatekeeper, figures);
  if (verdict === 'RED') {
    return { ok: false, verdict, opinion: 'not_issued', reasons: notIssuedReasons(gatekeeper, figures) };
  }
  const { parts } = statementsFye(gatekeeper, figures);
  const date = fyeLabelOf(parts);
  const findings = (figures?.notes ?? []).filter((note) => note.severity !== 'pass');
  const opinion = opinionOf(verdict);
  const qualified = opinion === 'qualified';
  const sections = [
    { heading: 'Report on the Audit of the Financial Statements', paragraphs: [] },
    opinionSection(qualified, trimmedText(company) || 'the Company', date),
    basisSection(qualified, findings),
    ...STANDARD_SECTIONS,
  ];
  const signoff = Object.fromEntries(FIRM_SIGNOFF_FIELDS.map(({ key }) => [key, trimmedText(firm?.[key]) || null]));
  return { ok: true, verdict, opinion, sections, signoff, limitation: LIMITATION_TEXT };
}
