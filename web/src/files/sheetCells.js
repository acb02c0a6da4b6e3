// What the spreadsheet worker does with SheetJS (handed in as `xlsx`, so the
// same code runs in the worker and in Node tests): the first sheet as rows of
// plain cell values. Nothing of SheetJS leaves the worker.

const ROWS_PER_MESSAGE = 1000;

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

// The rows of the first sheet, or null when the workbook has none.
export function firstSheetRows(xlsx, data, { csv }) {
  const workbook = openWorkbook(xlsx, data, csv);
  const name = workbook.SheetNames[0];
  if (name === undefined) return null;
  const sheet = workbook.Sheets[name];
  if (!sheet || !sheet['!ref']) return [];
  const valueOf = cellReader(xlsx, Boolean(workbook.Workbook?.WBProps?.date1904));
  const cellAt = cellGetter(xlsx, sheet);
  const range = xlsx.utils.decode_range(sheet['!ref']);
  const rows = [];
  for (let r = range.s.r; r <= range.e.r; r += 1) {
    const row = [];
    for (let c = range.s.c; c <= range.e.c; c += 1) row.push(valueOf(cellAt(r, c)));
    rows.push(row);
  }
  return rows;
}

// The worker's side of the exchange: one request { file, csv }, answered
// with messages { type: 'rows', rows } in slices (so the page never spends
// long decoding one message), then { type: 'done', noSheet }, or one
// { type: 'error', message }. The file's bytes are read here too, off the
// page's main thread.
export function serveSheetReads(scope, xlsx) {
  scope.onmessage = async ({ data: request }) => {
    let rows;
    try {
      const data = request.csv ? await request.file.text() : await request.file.arrayBuffer();
      rows = firstSheetRows(xlsx, data, { csv: Boolean(request.csv) });
    } catch (error) {
      scope.postMessage({ type: 'error', message: String(error?.message ?? error) });
      return;
    }
    for (let start = 0; rows && start < rows.length; start += ROWS_PER_MESSAGE) {
      scope.postMessage({ type: 'rows', rows: rows.slice(start, start + ROWS_PER_MESSAGE) });
    }
    scope.postMessage({ type: 'done', noSheet: rows === null });
  };
}
