// Small workbooks made with SheetJS for tests (Node).
import * as xlsx from 'xlsx/xlsx.mjs';

export function workbookBytes(rows, { bookType = 'xlsx', dateCells = [] } = {}) {
  const sheet = xlsx.utils.aoa_to_sheet(rows);
  // Date cells as Excel stores them: a whole serial day with a date format.
  for (const [address, serial] of dateCells) sheet[address] = { t: 'n', v: serial, z: 'dd/mm/yyyy' };
  const book = xlsx.utils.book_new();
  xlsx.utils.book_append_sheet(book, sheet, 'Ledger');
  return new Uint8Array(xlsx.write(book, { type: 'array', bookType }));
}

// The zip entry of a written workbook whose path matches, rewritten by edit.
function rewrittenEntry(bytes, pathPattern, edit) {
  const zip = xlsx.CFB.read(Buffer.from(bytes), { type: 'buffer' });
  const entry = zip.FileIndex[zip.FullPaths.findIndex((path) => pathPattern.test(path))];
  entry.content = Buffer.from(edit(new TextDecoder().decode(entry.content)), 'utf8');
  entry.size = entry.content.length;
  return new Uint8Array(xlsx.CFB.write(zip, { fileType: 'zip', type: 'buffer' }));
}

// A workbook with one more text cell far below its rows (written into the
// sheet's XML, so no writer walks the rows between).
export function farCellWorkbookBytes(rows, address, text) {
  const row = /\d+$/.exec(address)[0];
  return rewrittenEntry(workbookBytes(rows), /sheet1\.xml$/, (xml) =>
    xml.replace('</sheetData>', `<row r="${row}"><c r="${address}" t="inlineStr"><is><t>${text}</t></is></c></row></sheetData>`));
}

// A workbook whose sheet declares a used range far beyond its cells, as some
// exporters write whole columns (the default: every cell a sheet can have).
export function inflatedWorkbookBytes(rows, declared = 'A1:XFD1048576') {
  return rewrittenEntry(workbookBytes(rows), /sheet1\.xml$/, (xml) =>
    xml.replace(/<dimension ref="[^"]*"\/>/, `<dimension ref="${declared}"/>`));
}

// A workbook whose comment names the cell "__proto__": SheetJS 0.18.5,
// reading it with its default options, writes into Object.prototype of the
// realm that parses it.
export function prototypeWritingWorkbook() {
  const sheet = xlsx.utils.aoa_to_sheet([['Invoice', 'Amount'], ['INV-1', 5]]);
  sheet.A1.c = [{ a: 'someone', t: 'note' }];
  const book = xlsx.utils.book_new();
  xlsx.utils.book_append_sheet(book, sheet, 'Ledger');
  return rewrittenEntry(xlsx.write(book, { type: 'buffer', bookType: 'xlsx' }), /comments\d*\.xml$/, (xml) =>
    xml.replace('ref="A1"', 'ref="__proto__"'));
}
