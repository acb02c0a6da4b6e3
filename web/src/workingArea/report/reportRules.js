// Step 4's rules: the working documents as entries with a role, the pre-check
// over them, the particulars a finalised package needs, and the names, year
// and SME request the saving and the workpaper use.
import { fyeParts } from '../../engines/auditorsReport.js';
import { DOCUMENT_ROLES, detectDocumentRole, detectFye, runGatekeeper } from '../../engines/documentRoles.js';
import { reconcileFigures } from '../../engines/statementFigures.js';
import { buildStatementsPackage } from '../../engines/statementsPackage.js';
import { smeEntityTypeOf } from '../../engines/smeTriage.js';

export const NO_PDF_TEXT = 'No selectable text found (scanned image?).';
export const PDF_ONLY = 'Only PDF files are accepted for the trial balance, balance sheet, P&L and general ledger.';
export const NOT_BUILT = 'The statutory package could not be built — resolve the gatekeeper and figures findings first.';

export const isPdfName = (name) => /\.pdf$/i.test(name);

export const roleLabel = (key) => DOCUMENT_ROLES.find((role) => role.key === key)?.label ?? 'None';

// A file read into an entry: its role starts as the detected one.
export function readEntry(name, text) {
  if (text.trim() === '') return { name, text: null, role: null, auto: null, error: NO_PDF_TEXT };
  const auto = detectDocumentRole(text)?.key ?? null;
  return { name, text, role: auto, auto, error: null };
}

export const failedEntry = (name, error) => ({ name, text: null, role: null, auto: null, error });

// A role chosen for one file applies to every entry of that file name.
export const withRole = (entries, name, role) => entries.map((entry) => (entry.name === name ? { ...entry, role } : entry));

const usable = (entry) => typeof entry.text === 'string' && entry.error === null && entry.role !== null;

export const canPrecheck = (entries) => entries.some(usable);

// What the gatekeeper reads of each usable entry: the engine's detection
// when the role is the detected one, else the chosen role as a plain hit.
export function gatekeeperInputs(entries) {
  return entries.filter(usable).map((entry) => {
    const role = DOCUMENT_ROLES.find(({ key }) => key === entry.role);
    const detected = entry.role === entry.auto
      ? detectDocumentRole(entry.text)
      : { key: role.key, label: role.label, matched: [], score: { hits: 1, firstAt: 0 } };
    return { filename: entry.name, ok: true, textLength: entry.text.length, text: entry.text, detected, fye: detectFye(entry.text) };
  });
}

// The three statements' texts, from the first entry holding each role; none
// unless all three are there.
export function statementTexts(entries) {
  const textOf = (role) => entries.find((entry) => usable(entry) && entry.role === role)?.text;
  const texts = { tbText: textOf('trial_balance'), bsText: textOf('balance_sheet'), plText: textOf('profit_loss') };
  return Object.values(texts).every((text) => text !== undefined) ? texts : null;
}

// Gatekeeper, figures and package; null when no entry can take part.
export function runPrecheck({ entries, profile, firm, particulars }) {
  const inputs = gatekeeperInputs(entries);
  if (inputs.length === 0) return null;
  const gatekeeper = runGatekeeper(inputs);
  const texts = statementTexts(entries);
  const figures = texts ? { ...reconcileFigures(texts), fyeIso: profile?.fye_date ?? null } : null;
  const result = buildStatementsPackage({ gatekeeper, figures, company: profile?.company_name, firm, profile: particulars });
  return { gatekeeper, figures, result };
}

const filled = (value) => typeof value === 'string' && value.trim() !== '';

export const FINALIZE_CHECKLIST = [
  { label: 'Audit firm', ready: ({ firm }) => filled(firm.firmName) },
  { label: 'AF number', ready: ({ firm }) => filled(firm.afNumber) },
  { label: 'Signing partner', ready: ({ firm }) => filled(firm.partnerName) },
  { label: 'Member / practising certificate no.', ready: ({ firm }) => filled(firm.partnerMemberNumber) },
  { label: 'Report date', ready: ({ firm }) => filled(firm.reportDate) },
  { label: 'Location', ready: ({ firm }) => filled(firm.location) },
  { label: 'Company registration no.', ready: ({ particulars }) => filled(particulars.companyNo) },
  { label: 'Directors', ready: ({ particulars }) => (particulars.directors ?? []).length > 0 },
  { label: 'Director responsible for financial management', ready: ({ particulars }) => filled(particulars.fmDirector) },
  { label: 'Commissioner of Oaths', ready: ({ particulars }) => filled(particulars.commissionerOfOaths) },
];

export const checklistOf = (firm, particulars) =>
  FINALIZE_CHECKLIST.map(({ label, ready }) => ({ label, ready: ready({ firm, particulars }) }));

export const missingItems = (checklist) => checklist.filter((item) => !item.ready).map((item) => item.label);

// The year in the saved names: the package's year end, else the profile's.
export function fiscalYear(result, profile) {
  return (result?.package?.fye ?? '').slice(0, 4) || (profile?.fye_date ?? '').slice(0, 4) || 'year';
}

// White-space runs become "_"; anything else outside the safe set is dropped.
export function finalizeStem(name) {
  return String(name).replace(/\s+/g, '_').replace(/[^A-Za-z0-9._-]/g, '');
}

export function finalizeFileNames(result, profile) {
  const stem = finalizeStem(result?.package?.company || profile?.company_name || 'company');
  const year = fiscalYear(result, profile);
  return { package: `${stem}-Financial-Statements-${year}-final.pdf`, workpaper: `${stem}-Compliance-Assessment-${year}.pdf` };
}

// The year end the workpaper is assessed for: the package's (else the
// profile's) as a whole date. The package's year end may name only a month
// ("2025-12", its last day), which the back end's triage does not take.
export function workpaperFye(result, profile) {
  const text = result?.package?.fye ?? profile?.fye_date ?? null;
  return fyeParts(text)?.date ?? text;
}

const cents = (ringgit) => Math.round(ringgit * 100);
const isAmount = (value) => typeof value === 'number' && Number.isFinite(value);

// The year's figures of the SME assessment from the reconciled statements:
// profit before tax is net earnings with the taxation added back.
function yearFigures(pl, bs, employees) {
  return {
    revenueCents: cents(pl.income),
    totalAssetsCents: cents(bs.totalAssets),
    pbtCents: cents(pl.netEarnings + (isAmount(pl.taxation) ? pl.taxation : 0)),
    employees,
  };
}

// The SME request the compliance workpaper assesses.
export function buildSmeRequestFromFigures({ figures, fye, profile, result, particulars, options }) {
  const pl = figures.figures.pl;
  const bs = figures.figures.bs;
  const employees = profile?.employee_count ?? 0;
  const prior = { ...pl.priorTotals, totalAssets: bs.priorTotals?.totalAssets };
  const hasPrior = [prior.income, prior.totalAssets, prior.netEarnings].every(isAmount);
  const regNo = String(particulars?.companyNo ?? '').trim();
  return {
    companyName: profile?.company_name || result?.package?.company || '',
    regNo: regNo === '' ? null : regNo,
    fye,
    entityType: smeEntityTypeOf(profile?.entity_type),
    isDormantCy: options.dormant,
    isDormantPy: options.dormant,
    groupMember: options.groupMember,
    cy: yearFigures(pl.totals, bs.totals, employees),
    py: hasPrior ? yearFigures(prior, prior, employees) : null,
  };
}

// The folder of a saved file: its path without the last "/" or "\" part.
export const folderOf = (path) => path.replace(/[\\/][^\\/]*$/, '');
