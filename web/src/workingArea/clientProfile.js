// Step 2's form turned into the client profile the back end's batch rules
// read.
import { daysInMonth } from '../engines/ledger/batch.js';
import { toCents, toIsoDate } from '../engines/ledger/values.js';
import { FIGURE_HINTS } from './figureHints.js';

export const ENTITY_TYPES = ['Sdn Bhd', 'PLT'];
export const FYE_INVALID = 'Enter a valid date, e.g. 31/03/2026';

// The FYE as typed: the date the reader gives, and whether it is a day the
// calendar has. 31/02/2026 reads as 2026-02-31, which the back end refuses,
// so it does not make the form ready.
export function readFye(text) {
  const date = toIsoDate(text);
  if (date === null) return { date: null, valid: false };
  const [year, month, day] = date.split('-').map(Number);
  return { date, valid: day <= daysInMonth(year, month) };
}

// "2026-03-31" is shown as "31/03/2026"; anything else as it is.
export function fyeForInput(date) {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date ?? '');
  return m ? `${m[3]}/${m[2]}/${m[1]}` : (date ?? '');
}

export function employeeCountFrom(text) {
  const count = Math.round(Number(String(text ?? '').trim() || Number.NaN));
  return Number.isFinite(count) ? Math.max(0, count) : 0;
}

export function isProfileReady(form) {
  return form.companyName.trim() !== '' && readFye(form.fye).valid;
}

// form: { companyName, entityType, fye, employeeCount, turnover, totalAssets,
// unavailable } as typed. A figure flagged unavailable still carries what
// was typed (0 when nothing).
export function buildClientProfile(form) {
  return {
    company_name: form.companyName.trim(),
    entity_type: form.entityType,
    annual_turnover_cents: toCents(form.turnover) ?? 0,
    total_assets_cents: toCents(form.totalAssets) ?? 0,
    employee_count: employeeCountFrom(form.employeeCount),
    fye_date: readFye(form.fye).date,
    unavailable: FIGURE_HINTS.map(({ key }) => key).filter((key) => form.unavailable.includes(key)),
  };
}
