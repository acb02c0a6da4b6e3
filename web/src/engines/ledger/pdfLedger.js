// Ledger rows from the text lines of a PDF report: one row per line that holds
// an amount and either a leading date or a reference. Best effort by nature;
// the lines it cannot read are handed back so the user sees them.
import { emptyLedgerRecord } from './record.js';
import { toCents, toIsoDate } from './values.js';

const INVOICE_REF = /\b(INV[A-Z0-9]*[-_/]?\d[\d-]*)\b/i;
const DOCUMENT_WORD = /\b(Bill|Invoice|Payment|Receipt|Spend Money|Money Received|Transfer)\s+\d+\b/i;
const CODED_REF = /\b[A-Z]{2,6}[-_/]?\d{3,}\b/g;
const MONEY_LIKE_CODE = /^[-+]?(?:RM|MYR)\d/i;
const VOUCHER_PREFIX = /^(PV|VCH|VOUCH|VR)/i;
const SHORT_REF = /\b[A-Z]-?\d{3,}\b/;
const AMOUNTS = [
  /[-+]?(?:RM|MYR)\s?[-(]?\d[\d,]*(?:\.\d{1,2})?[)]?/i,
  /\b\d{1,3}(?:,\d{3})+(?:\.\d{1,2})?\b/,
  /\b\d+\.\d{2}\b/,
  /\b\d+\b/,
];
const LEADING_DAY_MONTH = /^(\d{1,2})[./](\d{1,2})[./](\d{2,4})\b/;
const LEADING_ISO = /^(\d{4})-(\d{2})-(\d{2})\b/;
const INNER_ISO = /\b(\d{4})-(\d{2})-(\d{2})\b/;
const INNER_DAY_MONTH = /\b\d{1,2}[./-]\d{1,2}[./-]\d{2,4}\b/;
const ACCOUNT_HEADING = /^ACCOUNT\s*NO\./i;
const SKIPPED_LINE_LENGTH = 120;

export function findReference(text) {
  const invoice = INVOICE_REF.exec(text);
  if (invoice) return invoice[0];
  const document = DOCUMENT_WORD.exec(text);
  if (document) return document[0];

  // A voucher number is kept only when nothing better turns up; a ringgit
  // figure that looks like a code ("RM1500") is no reference.
  let voucher = null;
  for (const [code] of text.matchAll(CODED_REF)) {
    if (MONEY_LIKE_CODE.test(code)) {
      voucher = null;
    } else if (VOUCHER_PREFIX.test(code)) {
      voucher ??= code;
    } else {
      return code;
    }
  }
  if (voucher) return voucher;
  const short = SHORT_REF.exec(text);
  return short ? short[0] : null;
}

export function findAmount(text) {
  for (const pattern of AMOUNTS) {
    const match = pattern.exec(text);
    if (match) return match[0];
  }
  return null;
}

function leadingDate(line) {
  const dayMonth = LEADING_DAY_MONTH.exec(line);
  if (dayMonth) return { text: dayMonth[0], date: toIsoDate(`${dayMonth[1]}/${dayMonth[2]}/${dayMonth[3]}`) };
  const iso = LEADING_ISO.exec(line);
  if (iso) return { text: iso[0], date: toIsoDate(iso[0]) };
  return null;
}

const blankOut = (text, part) => text.replace(part, ' ');
const collapsed = (text) => text.replace(/\s+/g, ' ').trim();

function ledgerRow(reference, amount, date, rest) {
  return {
    ...emptyLedgerRecord(),
    invoice_num: reference,
    amount_cents: toCents(amount) ?? 0,
    invoice_date: date,
    entry_date: date,
    narration: collapsed(rest),
  };
}

// "dd/mm/yyyy … amount": a dated line; it needs an amount, and gets an
// UNREF-n number when it names no reference.
function datedRow(rest, date, nextUnreferenced) {
  if (ACCOUNT_HEADING.test(rest.trimStart())) return null;
  const amount = findAmount(rest);
  if (amount === null) return null;
  const reference = findReference(rest) ?? nextUnreferenced();
  return ledgerRow(reference, amount, date, blankOut(blankOut(rest, amount), reference));
}

// "reference … amount": an undated line needs a reference; a date inside it
// is read when there is one.
function referencedRow(line) {
  const reference = findReference(line);
  if (reference === null || ACCOUNT_HEADING.test(line)) return null;
  let rest = blankOut(line, reference);
  const inner = INNER_ISO.exec(rest) ?? INNER_DAY_MONTH.exec(rest);
  let date = '';
  if (inner) {
    date = toIsoDate(inner[0]) ?? '';
    rest = blankOut(rest, inner[0]);
  }
  const amount = findAmount(rest);
  if (amount === null) return null;
  return ledgerRow(reference, amount, date, blankOut(rest, amount));
}

export function parseLedgerPdfText(text) {
  const records = [];
  const skippedLines = [];
  let unreferenced = 0;
  const nextUnreferenced = () => {
    unreferenced += 1;
    return `UNREF-${unreferenced}`;
  };

  for (const raw of String(text ?? '').split(/\r?\n/)) {
    const line = raw.trim();
    if (line === '') continue;
    const lead = leadingDate(line);
    const row = lead && lead.date !== null
      ? datedRow(line.slice(lead.text.length), lead.date, nextUnreferenced)
      : referencedRow(line);
    if (row) records.push(row);
    else skippedLines.push(line.slice(0, SKIPPED_LINE_LENGTH));
  }
  return { records, skippedLines };
}
