// Ledger rows from a spreadsheet's first sheet, given as rows of plain cell
// values (what the spreadsheet worker answers): the header row is found by
// its synonyms, each field takes the first column that names it, and every
// row below becomes a ledger row.
import { emptyLedgerRecord } from './record.js';
import { toCents, toIsoDate } from './values.js';

// Field keys in the order they are tried for a header cell.
export const HEADER_SYNONYMS = [
  ['invoice_num', ['invoicenum', 'invoiceno', 'invoicenumber', 'invoice', 'inv', 'billno', 'documentno', 'docno']],
  ['voucher_ref', ['voucherref', 'voucherrefno', 'voucher', 'paymentvoucher', 'pv', 'pvno', 'payref']],
  ['invoice_date', ['invoicedate', 'invdate', 'dateinvoiced', 'invoiceissuedate', 'issuedate', 'date']],
  ['entry_date', ['entrydate', 'postingdate', 'gldate', 'glpostingdate', 'entrydt', 'accountingdate']],
  ['amount_cents', ['amount', 'amt', 'amountrm', 'amountmyr', 'total', 'grossamount', 'invoiceamount', 'value', 'sum']],
  ['tax_code', ['taxcode', 'tax', 'ssttaxcode', 'sst', 'taxrate', 'ratecode', 'gst']],
  ['lhdn_uuid', ['lhdnuuid', 'lhdnref', 'lhdneinvoice', 'einvoiceuuid', 'einvoice', 'uuid', 'lhdn']],
  ['sst_registration', ['sstregistration', 'sstreg', 'sstno', 'sstnumber', 'sst', 'sstcertificate']],
  ['coa_account_code', ['coaaccountcode', 'coaaccount', 'coacode', 'coa', 'accountcode', 'glaccount', 'glcode', 'acctcode', 'account']],
  ['narration', ['narration', 'description', 'desc', 'particulars', 'details', 'remarks', 'notes', 'note', 'reference']],
];

const ALL_SYNONYMS = new Set(HEADER_SYNONYMS.flatMap(([, synonyms]) => synonyms));
const MONEY_FIELDS = new Set(['amount_cents']);
const DATE_FIELDS = new Set(['invoice_date', 'entry_date']);
const OPTIONAL_FIELDS = new Set(['lhdn_uuid', 'sst_registration']);
const HINT_LIMIT = 20;

export function normaliseHeader(text) {
  return String(text ?? '').toLowerCase().replace(/[^a-z0-9]/g, '');
}

const cellText = (cell) => String(cell ?? '');
const isBlank = (cell) => cellText(cell).trim() === '';

// The row with the most cells that name a field; the earliest on a tie, row 0
// when none does.
export function findHeaderRow(rows) {
  let best = 0;
  let bestCount = 0;
  rows.forEach((row, index) => {
    let count = 0;
    for (const cell of row) {
      const key = normaliseHeader(cell);
      if (key !== '' && ALL_SYNONYMS.has(key)) count += 1;
    }
    if (count > bestCount) {
      best = index;
      bestCount = count;
    }
  });
  return best;
}

// Left to right, each header cell goes to the first field (in table order)
// that lists it and that no column to its left has taken.
export function mapColumns(headers) {
  const taken = new Set();
  const columns = [];
  const unmapped = [];
  headers.forEach((header, index) => {
    const key = normaliseHeader(header);
    const match = HEADER_SYNONYMS.find(([field, synonyms]) => !taken.has(field) && synonyms.includes(key));
    if (!match) {
      unmapped.push(header);
      return;
    }
    taken.add(match[0]);
    columns.push({ index, header, field: match[0] });
  });
  return { columns, unmapped };
}

function readCell(field, cell) {
  if (MONEY_FIELDS.has(field)) return toCents(cell);
  if (DATE_FIELDS.has(field)) return toIsoDate(cell);
  const text = cellText(cell).trim();
  if (OPTIONAL_FIELDS.has(field)) return text === '' ? null : text;
  return text;
}

export function rowToLedgerRecord(row, columns) {
  const record = emptyLedgerRecord();
  for (const { index, field } of columns) {
    const cell = row[index];
    if (cell === undefined || cell === null || cell === '') continue;
    const value = readCell(field, cell);
    if (value !== null || OPTIONAL_FIELDS.has(field)) record[field] = value;
  }
  return record;
}

// Texts above the header: a company's title block. Rows are taken whole
// until 20 texts are held.
function titleTexts(rows) {
  const hints = [];
  for (const row of rows) {
    if (hints.length >= HINT_LIMIT) break;
    for (const cell of row) if (!isBlank(cell)) hints.push(cellText(cell).trim());
  }
  return hints;
}

function unmappedWarning(unmapped) {
  if (unmapped.length === 0) return [];
  const label = unmapped.length === 1 ? 'Unmapped column' : 'Unmapped columns';
  return [`${label}: ${unmapped.map(cellText).join(', ')}`];
}

const emptyResult = (warnings) => ({
  records: [],
  mappedColumns: {},
  unmapped: [],
  warnings,
  totalRows: 0,
  skippedRows: 0,
  companyHints: [],
});

// rows: the first sheet's rows of cell values, or null when the file has no
// sheet.
export function parseLedgerSheet(rows) {
  if (rows === null) return emptyResult(['No worksheet found in the file.']);
  if (rows.length === 0) return emptyResult([]);

  const headerIndex = findHeaderRow(rows);
  const headers = rows[headerIndex].map(cellText);
  const { columns, unmapped } = mapColumns(headers);
  const mappedColumns = {};
  for (const { header, field } of columns) mappedColumns[header] = field;

  const records = [];
  let skippedRows = 0;
  for (const row of rows.slice(headerIndex + 1)) {
    if (row.every(isBlank)) continue;
    const record = rowToLedgerRecord(row, columns);
    if (record.invoice_num === '' && record.amount_cents === 0) skippedRows += 1;
    else records.push(record);
  }

  return {
    records,
    mappedColumns,
    unmapped,
    warnings: unmappedWarning(unmapped),
    totalRows: rows.length,
    skippedRows,
    companyHints: titleTexts(rows.slice(0, headerIndex)),
  };
}
