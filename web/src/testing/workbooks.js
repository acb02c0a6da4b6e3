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

// A workbook whose comment names the cell "__proto__": SheetJS 0.18.5,
// reading it with its default options, writes into Object.prototype of the
// realm that parses it.
export function prototypeWritingWorkbook() {
  const sheet = xlsx.utils.aoa_to_sheet([['Invoice', 'Amount'], ['INV-1', 5]]);
  sheet.A1.c = [{ a: 'someone', t: 'note' }];
  const book = xlsx.utils.book_new();
  xlsx.utils.book_append_sheet(book, sheet, 'Ledger');
  const zip = xlsx.CFB.read(xlsx.write(book, { type: 'buffer', bookType: 'xlsx' }), { type: 'buffer' });
  const index = zip.FullPaths.findIndex((path) => /comments\d*\.xml$/.test(path));
  const entry = zip.FileIndex[index];
  const xml = new TextDecoder().decode(entry.content).replace('ref="A1"', 'ref="__proto__"');
  entry.content = Buffer.from(xml, 'utf8');
  entry.size = entry.content.length;
  return new Uint8Array(xlsx.CFB.write(zip, { fileType: 'zip', type: 'buffer' }));
}
