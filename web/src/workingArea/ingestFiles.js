// Step 1's reading of one file into an entry, and the batch the entries make
// together. The file readers are handed in, so tests can stand in for the
// worker and pdf.js.
import { assembleBatch } from '../engines/ledger/batch.js';
import { detectCompanyName, entityTypeFromName } from '../engines/ledger/company.js';
import { parseLedgerPdfText } from '../engines/ledger/pdfLedger.js';
import { ROSTER_WORDS, employeeKey } from '../engines/ledger/roster.js';

export const ACCEPTED_FILES = '.xlsx,.xls,.csv,.pdf';
export const NO_PDF_TEXT = 'No selectable text found in this PDF (it may be a scanned image).';
export const PDF_ROSTER = 'PDF employee rosters (EPF/SOCSO) can\'t be auto-read reliably — upload the Excel/CSV version or type the headcount on the next screen.';
export const NO_SHEET_ROWS = 'No ledger rows could be parsed. Check that the first sheet has a header row like \'Invoice No\', \'Date\', \'Amount\'.';
export const PDF_NO_ROWS = 'No rows matched the invoice/amount pattern. PDF extraction is best-effort — prefer an Excel export.';
export const PDF_ROWS = 'PDF extraction is best-effort: please verify the rows below.';

const ROSTER_TEXT_LENGTH = 1500;
const PDF_HINT_LINES = 30;

export const isAcceptedName = (name) => /\.(xlsx|xls|csv|pdf)$/i.test(name);
const isPdfName = (name) => /\.pdf$/i.test(name);

const noHints = { company_name: null, entity_type: null, employee_count: null };

function companyHints(lines) {
  const company = detectCompanyName(lines);
  return { company_name: company, entity_type: entityTypeFromName(company), employee_count: null };
}

function entry(name, kind, fields) {
  return { name, kind, error: null, result: null, skippedLines: [], hints: noHints, employeeNames: [], warnings: [], ...fields };
}

async function readPdf(file, extractPdfText) {
  const text = await extractPdfText(file);
  if (text.trim() === '') throw new Error(NO_PDF_TEXT);
  if (ROSTER_WORDS.test(`${file.name} ${text.slice(0, ROSTER_TEXT_LENGTH)}`)) {
    return entry(file.name, 'roster', { warnings: [PDF_ROSTER] });
  }
  const { records, skippedLines } = parseLedgerPdfText(text);
  const hintLines = text.split(/\r?\n/).map((line) => line.trim()).filter((line) => line !== '').slice(0, PDF_HINT_LINES);
  return entry(file.name, 'pdf', {
    skippedLines,
    hints: companyHints(hintLines),
    result: {
      records,
      mappedColumns: {},
      unmapped: [],
      warnings: [records.length === 0 ? PDF_NO_ROWS : PDF_ROWS],
      totalRows: 0,
      skippedRows: skippedLines.length,
      companyHints: hintLines,
    },
  });
}

// The worker has read the sheet into roster names or ledger rows already.
async function readSheetFile(file, readSpreadsheet) {
  const { employeeNames: names, result } = await readSpreadsheet(file);
  if (names.length > 0) {
    return entry(file.name, 'roster', { employeeNames: names, hints: { ...noHints, employee_count: names.length } });
  }
  if (result.records.length === 0) throw new Error(NO_SHEET_ROWS);
  return entry(file.name, 'excel', { result, hints: companyHints(result.companyHints) });
}

// Never throws: a file that cannot be read becomes a failed entry, and the
// failure goes to the error log under "upload".
export async function readIngestFile(file, { readSpreadsheet, extractPdfText, logEntry }) {
  try {
    return isPdfName(file.name) ? await readPdf(file, extractPdfText) : await readSheetFile(file, readSpreadsheet);
  } catch (failure) {
    const text = failure instanceof Error ? failure.message : String(failure);
    logEntry({ level: 'error', source: 'upload', message: `Ingest failed — ${file.name}`, detail: text });
    return entry(file.name, isPdfName(file.name) ? 'pdf' : 'excel', { error: text });
  }
}

// Rows of every entry in upload order, each invoice number once, and the
// hints: the first company and entity type found, and the headcount of all
// rosters together.
export function batchFromEntries(entries) {
  const readable = entries.filter((item) => item.error === null);
  const { records, duplicates } = assembleBatch(readable.map((item) => item.result?.records ?? []));
  const employees = new Set(entries.flatMap((item) => item.employeeNames.map(employeeKey)));
  return {
    records,
    duplicates,
    hints: {
      company_name: readable.find((item) => item.hints.company_name)?.hints.company_name ?? null,
      entity_type: readable.find((item) => item.hints.entity_type)?.hints.entity_type ?? null,
      employee_count: employees.size > 0 ? employees.size : null,
    },
  };
}
