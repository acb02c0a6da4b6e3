// The two readers every ledger value goes through: money as integer sen and
// calendar dates as "YYYY-MM-DD" text. Both answer null for what they cannot
// read; callers decide whether that leaves a field empty or counts as 0.

// Half-up rounding of x * 100 done on the decimal digits the number prints
// as, so 12.345 gives 1235 although 12.345 * 100 is 1234.4999… in binary.
// Math.round rounds a half towards +∞: -12.345 gives -1234.
function roundedCents(x) {
  const text = String(x);
  if (/e/i.test(text)) return Math.round(x * 100);
  return Math.round(Number(`${text}e2`));
}

export function toCents(value) {
  if (value === null || value === undefined) return null;
  if (typeof value === 'number') return Number.isFinite(value) ? roundedCents(value) : null;

  const text = String(value).trim();
  if (text === '') return null;
  const negative = /^\(.*\)$/.test(text) || text.startsWith('-');
  const digits = text.replace(/[()\s]/g, '').replace(/[^0-9.-]/g, '');
  if (digits === '' || digits === '-' || digits === '.') return null;
  const amount = Number(digits);
  if (!Number.isFinite(amount)) return null;
  const cents = roundedCents(Math.abs(amount));
  return negative ? -cents : cents;
}

const pad = (n, width) => String(n).padStart(width, '0');

export function isoDate(year, month, day) {
  return `${pad(year, 4)}-${pad(month, 2)}-${pad(day, 2)}`;
}

// Only the ranges are checked: 31/02/2026 passes as 2026-02-31. The back
// end's strict reader refuses such a date where it matters.
function checkedDate(year, month, day) {
  if (year < 1900 || year > 2100 || month < 1 || month > 12 || day < 1 || day > 31) return null;
  return isoDate(year, month, day);
}

function localDate(date) {
  if (Number.isNaN(date.getTime())) return null;
  return isoDate(date.getFullYear(), date.getMonth() + 1, date.getDate());
}

// A above 12 cannot be a month: B/A reads month-first only when B is above 12.
function slashDate(a, b, year) {
  return b > 12 ? checkedDate(year, a, b) : checkedDate(year, b, a);
}

const SPREADSHEET_EPOCH_MS = Date.UTC(1899, 11, 30);
const DAY_MS = 86_400_000;
const ISO_TEXT = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;
const SLASH_TEXT = /^(\d{1,2})([/.])(\d{1,2})\2(\d{2,4})$/;
const DASH_TEXT = /^(\d{1,2})-(\d{1,2})-(\d{4})$/;

export function toIsoDate(value) {
  if (value === null || value === undefined || value === '') return null;
  if (value instanceof Date) return localDate(value);
  if (typeof value === 'number') {
    if (!(value > 20000 && value < 80000)) return null;
    const day = new Date(SPREADSHEET_EPOCH_MS + Math.round(value) * DAY_MS);
    return isoDate(day.getUTCFullYear(), day.getUTCMonth() + 1, day.getUTCDate());
  }

  const text = String(value).trim();
  if (text === '') return null;
  let m = ISO_TEXT.exec(text);
  if (m) return checkedDate(Number(m[1]), Number(m[2]), Number(m[3]));
  m = SLASH_TEXT.exec(text);
  if (m) {
    const year = Number(m[4]) < 100 ? 2000 + Number(m[4]) : Number(m[4]);
    return slashDate(Number(m[1]), Number(m[3]), year);
  }
  m = DASH_TEXT.exec(text);
  if (m) return slashDate(Number(m[1]), Number(m[2]), Number(m[3]));
  return localDate(new Date(text));
}
