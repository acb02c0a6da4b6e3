// What the spreadsheet worker does with SheetJS (handed in as `xlsx`, so the
// same code runs in the worker and in Node tests): the first sheet as rows of
// plain cell values, read there into ledger rows or roster names, so the page
// only collects the answer. Nothing of SheetJS leaves the worker.
import { readRoster } from '../engines/ledger/roster.js';
import { parseLedgerSheet } from '../engines/ledger/sheet.js';

const RECORDS_PER_MESSAGE = 500;

// More rows than one ledger batch can carry: validating and saving send the
// whole batch in one command, whose arguments may hold 100 MiB, and a ledger
// row takes about 250 bytes there.
export const SHEET_ROW_LIMIT = 300_000;
export const TOO_MANY_ROWS =
  'This spreadsheet has more than 300,000 rows, more than one ledger batch can take, and was not read. Export a shorter period or split the file.';

// SheetJS builds date cells from a base date in the local time zone, which in
// zones whose offset changed since 1899 (Asia/Kuala_Lumpur among them) lands
// on the day before. Dates are rebuilt here from the serial's calendar parts.
function cellReader(xlsx, date1904) {
  const dateFormats = new Map();
  const isDateFormat = (format) => {
    if (!dateFormats.has(format)) dateFormats.set(format, xlsx.SSF.is_date(format));
    return dateFormats.get(format);
  };
  return (cell) => {
    if (!cell) return '';
    switch (cell.t) {
      case 'n': {
        if (!cell.z || !isDateFormat(cell.z)) return cell.v;
        const parts = xlsx.SSF.parse_date_code(cell.v, { date1904 });
        return parts ? new Date(parts.y, parts.m - 1, parts.d, parts.H, parts.M, parts.S) : cell.v;
      }
      case 's':
        return String(cell.v ?? '');
      case 'b':
        return Boolean(cell.v);
      case 'd':
        return cell.v instanceof Date ? cell.v : String(cell.v ?? '');
      default:
        return '';
    }
  };
}

// Cells are wanted as values only: no display texts, and rows as arrays
// (SheetJS's dense form), which reads a large sheet markedly faster.
function openWorkbook(xlsx, data, csv) {
  // CSV cells stay the text they are: "05/06/2026" must reach the page's
  // date reader as written, and "001" must not become 1.
  if (csv) return xlsx.read(data, { type: 'string', raw: true, dense: true });
  return xlsx.read(new Uint8Array(data), { type: 'array', dense: true, cellNF: true, cellText: false, cellHTML: false });
}

// A sheet is an array of rows in the dense form; some formats still answer
// the form keyed by cell address.
function cellGetter(xlsx, sheet) {
  if (Array.isArray(sheet)) return (r, c) => sheet[r]?.[c];
  return (r, c) => sheet[xlsx.utils.encode_cell({ r, c })];
}

// Whether cellReader reads the cell as something other than "" (without
// building its date).
function holdsValue(cell) {
  switch (cell?.t) {
    case 'n':
    case 'b':
      return true;
    case 's':
      return String(cell.v ?? '') !== '';
    case 'd':
      return cell.v instanceof Date || String(cell.v ?? '') !== '';
    default:
      return false;
  }
}

// The last row and column that hold a value, from the cells SheetJS parsed.
// The declared range is not trusted: some exporters declare whole columns
// (A1:XFD1048576), and walking that would build millions of empty rows.
function dataExtent(xlsx, sheet) {
  const extent = { lastRow: -1, lastColumn: -1 };
  const note = (r, c, cell) => {
    if (!holdsValue(cell)) return;
    extent.lastRow = Math.max(extent.lastRow, r);
    extent.lastColumn = Math.max(extent.lastColumn, c);
  };
  if (Array.isArray(sheet)) {
    sheet.forEach((row, r) => row?.forEach((cell, c) => note(r, c, cell)));
  } else {
    for (const address of Object.keys(sheet)) {
      if (address.startsWith('!')) continue;
      const { r, c } = xlsx.utils.decode_cell(address);
      note(r, c, sheet[address]);
    }
  }
  return extent;
}

// The rows of the first sheet from its declared start to the last row and
// column holding a value, or null when the workbook has no sheet. A sheet
// longer than a ledger batch is refused before any row is built.
export function firstSheetRows(xlsx, data, { csv }) {
  const workbook = openWorkbook(xlsx, data, csv);
  const name = workbook.SheetNames[0];
  if (name === undefined) return null;
  const sheet = workbook.Sheets[name];
  if (!sheet || !sheet['!ref']) return [];
  const valueOf = cellReader(xlsx, Boolean(workbook.Workbook?.WBProps?.date1904));
  const cellAt = cellGetter(xlsx, sheet);
  const start = xlsx.utils.decode_range(sheet['!ref']).s;
  const { lastRow, lastColumn } = dataExtent(xlsx, sheet);
  if (lastRow - start.r + 1 > SHEET_ROW_LIMIT) throw new Error(TOO_MANY_ROWS);
  const rows = [];
  for (let r = start.r; r <= lastRow; r += 1) {
    const row = [];
    for (let c = start.c; c <= lastColumn; c += 1) row.push(valueOf(cellAt(r, c)));
    rows.push(row);
  }
  return rows;
}

// What a spreadsheet of step 1 holds: an EPF/SOCSO roster's employee names,
// or else ledger rows (result: the sheet's LedgerSheetResult, null for a roster).
export function readSpreadsheetRows(rows, fileName) {
  const employeeNames = readRoster(rows, fileName);
  if (employeeNames.length > 0) return { employeeNames, result: null };
  return { employeeNames, result: parseLedgerSheet(rows) };
}

// The worker's side of the exchange: one request { file, csv, name },
// answered with the ledger rows in slices { type: 'records', records } (so
// the page never spends long decoding one message), then
// { type: 'done', employeeNames, result } with the result's records left
// out, or one { type: 'error', message }. The file's bytes are read here too,
// off the page's main thread.
export function serveSheetReads(scope, xlsx) {
  scope.onmessage = async ({ data: request }) => {
    let reading;
    try {
      const data = request.csv ? await request.file.text() : await request.file.arrayBuffer();
      const rows = firstSheetRows(xlsx, data, { csv: Boolean(request.csv) });
      reading = readSpreadsheetRows(rows, request.name);
    } catch (error) {
      scope.postMessage({ type: 'error', message: String(error?.message ?? error) });
      return;
    }
    const records = reading.result?.records ?? [];
    for (let start = 0; start < records.length; start += RECORDS_PER_MESSAGE) {
      scope.postMessage({ type: 'records', records: records.slice(start, start + RECORDS_PER_MESSAGE) });
    }
    const result = reading.result && { ...reading.result, records: [] };
    scope.postMessage({ type: 'done', employeeNames: reading.employeeNames, result });
  };
}
