// Reads the identifiers and the current- and prior-year figures out of the
// text of draft financial statements, each figure with the line it came from,
// for the user to confirm before the SME assessment.
import { toCents, toIsoDate } from './ledger/values.js';

const COMPANY_LINES = 20;
const COMPANY = /SDN\.?\s+BHD|BERHAD|\bLIMITED\b|\bLLP\b|PARTNERSHIP|\bPLT\b/i;
const NOTE = /note\b/i;
const REGISTRATION = /(\d{8,12})\s*\(\s*(\d{6,8}-[A-Z])\s*\)/i;
const FYE_WORDS = /financial\s+year(?:s)?\s+ended(?:\s+on)?\s+(\d{1,2})\s+(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\.?\s+(\d{4})/i;
const FYE_NUMBERS = /fye\s*[:=]?\s*(\d{1,2})\/(\d{1,2})\/(\d{2,4})/i;
const MONTHS = ['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug', 'sep', 'oct', 'nov', 'dec'];
const NUMBER = /-?\d{1,3}(?:,\d{3})+(?:\.\d{1,2})?|-?\d+(?:\.\d{1,2})?|\(\s*\d[\d,]*(?:\.\d{1,2})?\s*\)/g;

export const DRAFT_FIGURES = [
  { key: 'revenue', label: 'Total revenue', pattern: /total\s+revenue|turnover|gross\s+revenue|^\s*revenue\b/i },
  { key: 'totalAssets', label: 'Total assets', pattern: /total\s+assets/i },
  { key: 'pbt', label: 'Profit before tax', pattern: /profit(?:\s*\/?\s*\(?\s*loss\s*\)?)?\s*before\s*tax(?:ation)?/i },
];

const notFound = () => ({ cents: null, rm: '', found: false });

function figureOf(text) {
  if (text === undefined) return notFound();
  return { cents: toCents(text) ?? 0, rm: text.trim(), found: true };
}

function readFye(lines) {
  for (const line of lines) {
    const m = FYE_WORDS.exec(line);
    if (!m) continue;
    const month = MONTHS.indexOf(m[2].toLowerCase()) + 1;
    const iso = toIsoDate(`${m[1]}/${month}/${m[3]}`);
    if (iso) return { iso, line };
    break;
  }
  for (const line of lines) {
    const m = FYE_NUMBERS.exec(line);
    if (!m) continue;
    const year = m[3].length === 2 ? 2000 + Number(m[3]) : Number(m[3]);
    const iso = toIsoDate(`${m[1]}/${m[2]}/${year}`);
    return iso ? { iso, line } : null;
  }
  return null;
}

// text → { companyName, regNo, fyeIso, fyeYear, cy, py, evidence }: each
// figure { cents, rm, found }; py null when no line carries a second number.
export function readDraftStatements(text) {
  const lines = String(text ?? '')
    .split(/\r\n|\r|\n/)
    .map((line) => line.replace(/\s+/g, ' ').trim())
    .filter((line) => line !== '');
  const evidence = [];

  const companyName = lines.slice(0, COMPANY_LINES).find((line) => COMPANY.test(line) && !NOTE.test(line)) ?? null;

  let regNo = null;
  for (const line of lines) {
    const m = REGISTRATION.exec(line);
    if (!m) continue;
    regNo = `${m[1]} (${m[2]})`;
    evidence.push({ label: 'Registration number', line });
    break;
  }

  const fye = readFye(lines);
  if (fye) evidence.push({ label: 'Financial year end', line: fye.line });

  const cy = {};
  const py = {};
  let hasPy = false;
  for (const { key, label, pattern } of DRAFT_FIGURES) {
    const line = lines.find((candidate) => pattern.test(candidate));
    if (line === undefined) {
      cy[key] = notFound();
      py[key] = notFound();
      continue;
    }
    evidence.push({ label, line });
    const numbers = line.match(NUMBER) ?? [];
    cy[key] = figureOf(numbers[0]);
    py[key] = figureOf(numbers[1]);
    if (numbers.length > 1) hasPy = true;
  }

  return {
    companyName,
    regNo,
    fyeIso: fye?.iso ?? null,
    fyeYear: fye ? Number(fye.iso.slice(0, 4)) : null,
    cy,
    py: hasPy ? py : null,
    evidence,
  };
}
