// The SME audit-exemption triage as the page prepares and shows it: entity
// types turned into the back end's keys, the assessment form checked and
// turned into a request, routes and money written as the step shows them.
import { toCents } from './ledger/values.js';

export const SME_ENTITY_TYPES = ['Sdn Bhd', 'Berhad', 'PLT', 'Partnership', 'Sole Proprietorship'];

const SME_ENTITY_KEYS = {
  sdnbhd: 'sdn_bhd',
  berhad: 'sdn_bhd',
  bhd: 'sdn_bhd',
  plt: 'plt',
  soleproprietorship: 'sole_proprietorship',
  soleproprietor: 'sole_proprietorship',
  partnership: 'partnership',
};

export const unsupportedEntityText = (text) =>
  `unsupported entity type '${text}' (expected sdn_bhd, plt, sole_proprietorship or partnership)`;

// Letters only, lower case, then one of the known spellings; anything else is
// refused with the text as it was given.
export function normalizeSmeEntityType(text) {
  const letters = String(text ?? '').toLowerCase().replace(/[^a-z]/g, '');
  const key = SME_ENTITY_KEYS[letters];
  if (!key) throw new Error(unsupportedEntityText(text));
  return key;
}

// The step's entity choice for a client profile's entity type.
export function smeEntityTypeOf(profileEntityType) {
  const text = String(profileEntityType ?? '').toLowerCase();
  if (text.includes('plt')) return 'PLT';
  if (text.includes('partnership')) return 'Partnership';
  if (text.includes('sole') || text.includes('proprietor')) return 'Sole Proprietorship';
  return 'Sdn Bhd';
}

export const SME_ROUTE_TEXTS = {
  unaudited_management_accounts:
    'A sole proprietorship, partnership or LLP is not required to lodge audited financial statements with SSM. The engagement '
    + 'defaults to unaudited management accounts, which the engagement team may confirm with the client before issuing any '
    + 'compilation report.',
  audit_exempt_dormant:
    'The company was dormant for both the current and preceding financial years. Under Companies Act 2016 s.267 and SSM Practice '
    + 'Directive 3/2017 (Amended 2019), a dormant company meeting the prescribed conditions is exempt from the audit requirement. '
    + 'The annual return exemption route must still be supported by the statutory declaration to SSM.',
  audit_exempt_small_company:
    'The company qualifies as a small company under Companies Act 2016 s.2 (two of three: revenue not exceeding RM20 million, '
    + 'total assets not exceeding RM10 million, 50 or fewer employees) and its revenue and total assets did not exceed RM100,000 '
    + 'in the current and preceding financial years. Under SSM PD 3/2017 (Amended 2019), an audit exemption certificate under '
    + 's.267(3) applies, subject to no group/linked-company disqualification.',
  full_statutory_audit:
    'The company does not satisfy the statutory exemption conditions (s.2 and s.267 CA 2016 read with SSM PD 3/2017). A full '
    + 'statutory audit is required. Planning materiality is set below and should be refined by the engagement partner.',
};

export const routeText = (route) => SME_ROUTE_TEXTS[route] ?? SME_ROUTE_TEXTS.full_statutory_audit;

const RINGGIT = new Intl.NumberFormat('en-MY', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

// Sen as "RM1,234.56", a negative sum as "-RM1,234.56"; `gap` puts a blank
// after "RM" (the report card writes "RM 1,234.56").
export function smeMoney(cents, { gap = false } = {}) {
  const value = Number(cents) || 0;
  return `${value < 0 ? '-' : ''}RM${gap ? ' ' : ''}${RINGGIT.format(Math.abs(value) / 100)}`;
}

export const SME_CHECK_TEXTS = {
  currentYear: 'Current-year revenue, total assets and profit before tax are required (RM).',
  employees: 'Enter a valid employee count (0+).',
  priorYear: "Prior-year revenue, total assets and profit before tax are required (or untick 'has prior year').",
  fye: 'Enter the financial year end as a date (YYYY-MM-DD).',
};

// The back end reads the head count as an unsigned 32-bit number.
const MAX_EMPLOYEES = 4_294_967_295;

// Empty counts as 0; anything but a whole number from 0 to the back end's
// limit is refused.
export function employeeCount(text) {
  const trimmed = String(text ?? '').trim();
  const count = trimmed === '' ? 0 : Number(trimmed);
  if (!Number.isInteger(count) || count < 0 || count > MAX_EMPLOYEES) return null;
  return count;
}

const FIGURE_KEYS = ['revenue', 'totalAssets', 'pbt'];

// The form as typed → { request } or { error } with the first check that
// fails. form: { companyName, regNo, fye, entityType, isDormantCy,
// isDormantPy, groupMember, hasPy, employees, cy, py }, cy and py holding
// { revenue, totalAssets, pbt } as typed money texts.
export function smeRequestFromForm(form) {
  const cy = FIGURE_KEYS.map((key) => toCents(form.cy[key]));
  if (cy.some((cents) => cents === null)) return { error: SME_CHECK_TEXTS.currentYear };
  const employees = employeeCount(form.employees);
  if (employees === null) return { error: SME_CHECK_TEXTS.employees };
  if (form.hasPy && FIGURE_KEYS.some((key) => String(form.py[key] ?? '').trim() === '')) {
    return { error: SME_CHECK_TEXTS.priorYear };
  }
  if (!/^\d{4}-\d{2}-\d{2}$/.test(form.fye ?? '')) return { error: SME_CHECK_TEXTS.fye };

  const figures = ([revenue, totalAssets, pbt]) => ({ revenueCents: revenue, totalAssetsCents: totalAssets, pbtCents: pbt, employees });
  const regNo = String(form.regNo ?? '').trim();
  return {
    request: {
      companyName: String(form.companyName ?? '').trim(),
      regNo: regNo === '' ? null : regNo,
      fye: form.fye,
      entityType: form.entityType,
      isDormantCy: Boolean(form.isDormantCy),
      isDormantPy: Boolean(form.isDormantPy),
      groupMember: Boolean(form.groupMember),
      cy: figures(cy),
      py: form.hasPy ? figures(FIGURE_KEYS.map((key) => toCents(form.py[key]) ?? 0)) : null,
    },
  };
}

// The request as the back end takes it: the entity type as its key.
export function smeCommandRequest(request) {
  return { ...request, entityType: normalizeSmeEntityType(request.entityType) };
}

// "{stem}-sme-triage-{year}.pdf": runs of characters a file name should not
// hold become one "_".
export function smeTriageFileName(companyName, fye) {
  const stem = String(companyName ?? '').trim() || 'company';
  const year = String(fye ?? '').slice(0, 4) || 'year';
  return `${stem.replace(/[^A-Za-z0-9._-]+/g, '_')}-sme-triage-${year}.pdf`;
}
