// Files for the working area's tests, made on the spot: spreadsheets with
// SheetJS, PDFs with PDFKit (a text ledger, a page with no text layer as a
// scanner makes, and a password-protected one).
import PDFDocument from 'pdfkit';
import * as xlsx from 'xlsx/xlsx.mjs';

export function workbook(rows, bookType = 'xlsx') {
  const book = xlsx.utils.book_new();
  xlsx.utils.book_append_sheet(book, xlsx.utils.aoa_to_sheet(rows), 'Ledger');
  return Buffer.from(xlsx.write(book, { type: 'buffer', bookType, compression: true }));
}

function pdf(draw, options = {}) {
  return new Promise((resolve, reject) => {
    const doc = new PDFDocument({ size: 'A4', margin: 40, ...options });
    const chunks = [];
    doc.on('data', (chunk) => chunks.push(chunk));
    doc.on('end', () => resolve(Buffer.concat(chunks)));
    doc.on('error', reject);
    draw(doc);
    doc.end();
  });
}

// pages: lists of text lines, one list per page.
export function textPdf(pages, options) {
  return pdf((doc) => {
    pages.forEach((lines, index) => {
      if (index > 0) doc.addPage();
      doc.font('Helvetica').fontSize(9);
      for (const line of lines) doc.text(line);
    });
  }, options);
}

export function scannedPdf() {
  return pdf((doc) => {
    doc.rect(60, 60, 300, 200).fill('#777777');
  });
}

export function lockedPdf() {
  return textPdf([['ABC SDN BHD', '12/01/2026 Office rent RM1,500.00']], { userPassword: 'secret', ownerPassword: 'owner' });
}

export const file = (name, buffer, mimeType = 'application/octet-stream') => ({ name, mimeType, buffer });
