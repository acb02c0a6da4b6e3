// Draws the draft statements package as an A4 PDF with the standard Helvetica
// fonts: cover, contents, the nine parts with a footer on each part's last
// page, a closing page, and a faint diagonal "DRAFT" on every page. The PDF
// document class is passed in, so Node and the page share this code.
import { formatAmount } from './amounts.js';
import { FIRM_SIGNOFF_FIELDS, trimmedText } from './auditorsReport.js';
import { loadModuleAsset } from './assets.js';

export const PDFKIT_ASSET = 'assets/pdfkit.mjs';

const MARGIN = 56;
const CONTENT_WIDTH = 483.28;
const INDENT_X = 74;
const BREAK_Y = 781.89;
const NOTE_Y = 785.89;
const FOOTER_Y = 799.89;
const PAGE_CENTRE = [297.64, 420.945];
const TABLE_WIDTH = CONTENT_WIDTH - 18;

// The standard fonts only hold the Windows-1252 repertoire; anything else
// (Chinese names, emoji) is drawn as "?" rather than as garbage or a failure.
const WIN_ANSI_EXTRAS = new Set('€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ');

export function pdfText(value) {
  const text = value === null || value === undefined ? '' : String(value);
  let out = '';
  for (const char of text) {
    const code = char.codePointAt(0);
    if (char === '\n' || (code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff) || WIN_ANSI_EXTRAS.has(char)) out += char;
    else if (char === '\t' || char === '\r') out += ' ';
    else out += '?';
  }
  return out;
}

export function amountText(value) {
  if (value === null || value === undefined || value === '') return '';
  return typeof value === 'number' ? formatAmount(value) : String(value);
}

const SIGNOFF_LINES = [
  ['Audit firm', 'firmName'],
  ['AF number', 'afNumber'],
  null,
  ['Signing partner', 'partnerName'],
  ['Member number', 'partnerMemberNumber'],
  'chartered',
  ['Report date', 'reportDate'],
  ['Location', 'location'],
];

export function statementsTitle(pkg) {
  return `${pkg?.company || 'Company'} — Draft Financial Statements`;
}

export function createStatementsDocument(PDFDocument, pkg) {
  return new PDFDocument({ size: 'A4', margin: MARGIN, bufferPages: true, info: { Title: statementsTitle(pkg) } });
}

export function drawStatements(doc, pkg, firm) {
  const company = pkg.company ?? '';
  let counter = 1;

  const style = (font, size, color) => doc.font(font).fontSize(size).fillColor(color);
  const put = (text, x, y, options = {}) => doc.text(pdfText(text), x, y, options);
  const flow = (text, options) => put(text, MARGIN, doc.y, { width: CONTENT_WIDTH, ...options });

  // Cells side by side on one line: each starts at the line's top; the line
  // ends below the tallest cell.
  const lineCells = (cells) => {
    const top = doc.y;
    let bottom = top;
    for (const [text, x, options] of cells) {
      put(text, x, top, options);
      bottom = Math.max(bottom, doc.y);
    }
    doc.y = bottom;
  };
  const rule = (y, color, width) => {
    doc.save().moveTo(MARGIN, y).lineTo(MARGIN + CONTENT_WIDTH, y).lineWidth(width).strokeColor(color).stroke().restore();
  };
  // The rule under a table's titles, 12 points below their top, or below the
  // tallest title when one wraps.
  const headerRule = (top) => rule(Math.max(top + 12, doc.y + 1), '#999999', 0.6);
  const ensureRoom = (need) => {
    if (doc.y + need > BREAK_Y) doc.addPage();
  };
  // Drawing below the bottom margin would make the library open a new page.
  const withoutBottomMargin = (draw) => {
    const { margins } = doc.page;
    const bottom = margins.bottom;
    margins.bottom = 0;
    try {
      draw();
    } finally {
      margins.bottom = bottom;
    }
  };

  const heading = (text, { size = 11, align = 'left', font = 'Helvetica-Bold' } = {}) => {
    doc.moveDown(0.7);
    style(font, size, '#111111');
    flow(text, { align });
    doc.moveDown(0.4);
  };
  const paragraph = (text, { size = 10, align = 'left', gap = 6 } = {}) => {
    style('Helvetica', size, '#222222');
    const indented = /^[(\d]/.test(text ?? '');
    const x = indented ? INDENT_X : MARGIN;
    put(text, x, doc.y, { width: CONTENT_WIDTH - (x - MARGIN), align, lineGap: 2 });
    doc.moveDown(gap / 18);
  };

  const footer = (note) => {
    withoutBottomMargin(() => {
      if (note) {
        style('Helvetica-Oblique', 8, '#555555');
        put(note, MARGIN, NOTE_Y, { width: CONTENT_WIDTH, align: 'center', lineBreak: false });
      }
      style('Helvetica', 8, '#777777');
      put(`DRAFT — ${company} — Page ${counter}`, MARGIN, FOOTER_Y, { width: CONTENT_WIDTH, align: 'center', lineBreak: false });
    });
    counter += 1;
  };

  const runningHeader = () => {
    style('Helvetica', 8.5, '#666666');
    put(company, MARGIN, 24, { width: CONTENT_WIDTH, align: 'center', lineBreak: false });
    put(`Financial Report for the financial period ended ${pkg.fyeLabel}`, MARGIN, 32, { width: CONTENT_WIDTH, align: 'center', lineBreak: false });
    doc.moveDown(1.6);
  };

  const drawCover = () => {
    const { cover } = pkg;
    const centred = (text, font, size, color) => {
      style(font, size, color);
      flow(text, { align: 'center' });
    };
    centred(cover.title, 'Helvetica-Bold', 18, '#111111');
    doc.moveDown(0.6);
    centred(cover.subtitle, 'Helvetica', 11, '#333333');
    doc.moveDown(0.3);
    centred(cover.period, 'Helvetica-Bold', 13, '#111111');
    doc.moveDown(3);
    centred(pkg.company || '[Company Name]', 'Helvetica-Bold', 13, '#111111');
    doc.moveDown(0.4);
    centred('(Incorporated in Malaysia)', 'Helvetica', 10.5, '#333333');
    if (pkg.companyNo) centred(`Company No: ${pkg.companyNo}`, 'Helvetica', 10.5, '#333333');
    doc.moveDown(4);
    rule(doc.y, '#999999', 0.6);
    doc.moveDown(0.6);
    cover.firmLines.forEach((line, index) => {
      centred(line, index === 0 ? 'Helvetica-Bold' : 'Helvetica', 10, '#333333');
      doc.moveDown(0.15);
    });
    doc.moveDown(2);
    centred('This cover page is a draft. Firm letterhead, registered address and contact details to be confirmed.',
      'Helvetica-Oblique', 8.5, '#666666');
  };

  const drawContents = () => {
    heading('Contents', { size: 12 });
    doc.moveDown(0.5);
    style('Helvetica', 10, '#333333');
    for (const entry of pkg.contents) {
      lineCells([[entry.title, 66, { width: 300 }], [` ${entry.page}`, 386, { width: 40, align: 'right' }]]);
      doc.moveDown(0.8);
    }
  };

  const blockTable = (table) => {
    ensureRoom(40);
    const count = Math.max(1, table.headers.length);
    const width = TABLE_WIDTH / count;
    const cells = (values) => values.map((value, i) => [
      value === null || value === undefined ? '' : String(value),
      INDENT_X + i * width,
      { width: width - 8, align: i === 0 ? 'left' : 'right' },
    ]);
    style('Helvetica-Bold', 8.5, '#111111');
    const top = doc.y;
    lineCells(cells(table.headers));
    headerRule(top);
    doc.moveDown(1.2);
    for (const values of table.rows) {
      style('Helvetica', 9, '#333333');
      lineCells(cells(values));
      doc.moveDown(0.6);
    }
    doc.moveDown(0.8);
  };

  const signBlock = (block) => {
    doc.moveDown(1.5);
    paragraph(block.label, { gap: 2 });
    doc.moveDown(0.8);
    style('Helvetica-Bold', 10.5, '#111111');
    const width = TABLE_WIDTH / 2;
    lineCells(block.signatories.map((name, i) => [name, INDENT_X + i * width, { width: width - 10 }]));
    doc.moveDown(1.8);
    style('Helvetica', 10, '#333333');
    lineCells([[block.place, INDENT_X, { width: 200 }], [`Date: ${block.date ?? ''}`, 294, { width: 200, align: 'right' }]]);
  };

  const declarationBlock = (block) => {
    doc.moveDown(1.2);
    paragraph('Subscribed and solemnly declared by', { gap: 2 });
    doc.moveDown(0.4);
    style('Helvetica-Bold', 10.5, '#111111');
    put(block.declarant, INDENT_X, doc.y, { width: TABLE_WIDTH });
    doc.moveDown(0.6);
    paragraph(`at ${block.declaredAt || '[place]'} in Malaysia.`, { gap: 2 });
    paragraph('on this ________', { gap: 6 });
    doc.moveDown(1.2);
    paragraph('Before me,', { gap: 2 });
    doc.moveDown(0.8);
    style('Helvetica-Bold', 10, '#111111');
    put('Commissioner of Oaths', INDENT_X, doc.y, { width: 300 });
    if (block.beforeMe) {
      style('Helvetica', 10, '#333333');
      put(block.beforeMe, INDENT_X, doc.y + 4, { width: 300 });
    }
  };

  const drawBlocks = (blocks) => {
    for (const block of blocks ?? []) {
      if (block.heading) heading(block.heading, { size: 10.5 });
      for (const text of block.paragraphs ?? []) paragraph(text);
      if (block.table) blockTable(block.table);
      if (block.signBlock) signBlock(block.signBlock);
      if (block.declarationBlock) declarationBlock(block.declarationBlock);
    }
  };

  // The box grows with its lines, and moves whole to a new page when it would
  // not fit below the break line.
  const signoffBox = (part) => {
    doc.moveDown(2);
    ensureRoom(190);
    const top = doc.y;
    doc.moveDown(0.8);
    const placeholders = Object.fromEntries(FIRM_SIGNOFF_FIELDS.map((f) => [f.key, f.placeholder]));
    for (const line of SIGNOFF_LINES) {
      if (line === null) {
        doc.moveDown(0.6);
      } else if (line === 'chartered') {
        style('Helvetica-Bold', 10.5, '#111111');
        flow('Chartered Accountants', { align: 'center' });
        doc.moveDown(1.2);
      } else {
        const [label, key] = line;
        const value = trimmedText(firm?.[key]) || trimmedText(part.signoff?.[key]) || placeholders[key];
        style('Helvetica', 10.5, '#555555');
        put(`${label}:  `, MARGIN + 10, doc.y, { width: CONTENT_WIDTH - 20, continued: true });
        style('Helvetica-Bold', 10.5, '#111111');
        doc.text(pdfText(value));
        doc.moveDown(0.9);
      }
    }
    const height = Math.max(150, doc.y - top);
    doc.save().rect(MARGIN, top, CONTENT_WIDTH, height).lineWidth(0.8).strokeColor('#555555').stroke().restore();
    doc.y = top + height;
  };

  const statementTable = (part) => {
    const amountCells = (label, current, prior) => [
      [label, 68, { width: 240 }],
      [amountText(current), 334, { width: 99, align: 'right' }],
      [amountText(prior), 439, { width: 99, align: 'right' }],
    ];
    style('Helvetica-Bold', 8.5, '#111111');
    const top = doc.y;
    const [first, second, third] = part.columns;
    lineCells([[first, 74, { width: 260 }], [second, 334, { width: 99, align: 'right' }], [third, 439, { width: 99, align: 'right' }]]);
    headerRule(top);
    doc.moveDown(1.2);
    for (const row of part.rows) {
      if (row.type === 'section') {
        ensureRoom(24);
        style('Helvetica-Bold', 9.5, '#111111');
        doc.moveDown(0.9);
        put(row.label, 68, doc.y, { width: CONTENT_WIDTH - 12 });
        doc.moveDown(0.5);
      } else if (row.type === 'total') {
        ensureRoom(20);
        style('Helvetica-Bold', 9.5, '#111111');
        doc.moveDown(0.4);
        lineCells(amountCells(row.label, row.current, row.prior));
        rule(doc.y + 3, '#aaaaaa', 0.5);
        doc.moveDown(1.1);
      } else {
        ensureRoom(18);
        style('Helvetica', 9.5, '#333333');
        lineCells(amountCells(row.label, row.current, row.prior));
        doc.moveDown(0.55);
      }
    }
  };

  const gridTable = (rows) => {
    const header = rows.find((row) => row.type === 'header');
    const count = header?.columns?.length || rows[0]?.columns?.length || 3;
    const width = TABLE_WIDTH / count;
    const cells = (columns) => columns
      .map((value, i) => (value === null || value === undefined ? null
        : [amountText(value), INDENT_X + i * width, { width: width - 8, align: i === 0 ? 'left' : 'right' }]))
      .filter(Boolean);
    if (header) {
      style('Helvetica-Bold', 8.5, '#111111');
      const top = doc.y;
      lineCells(cells(header.columns));
      headerRule(top);
      doc.moveDown(1.2);
    }
    for (const row of rows) {
      if (row === header) continue;
      ensureRoom(18);
      style(row.type === 'total' ? 'Helvetica-Bold' : 'Helvetica', 9.5, '#111111');
      lineCells(cells(row.columns ?? []));
      doc.moveDown(0.7);
    }
  };

  const drawPart = (part) => {
    heading(part.heading, { size: 12, align: 'center' });
    if (part.subheading) heading(part.subheading, { size: 9.5, font: 'Helvetica' });
    if (part.key === 'auditors_report') {
      style('Helvetica-Bold', 10.5, '#111111');
      flow(part.addressee, { align: 'center' });
      doc.moveDown(0.3);
      style('Helvetica', 9.5, '#333333');
      flow('(Incorporated in Malaysia)', { align: 'center' });
      if (part.companyNo) flow(`Company No: ${part.companyNo}`, { align: 'center' });
      doc.moveDown(0.9);
    }
    if (part.intro) paragraph(part.intro, { gap: 8 });
    drawBlocks(part.blocks);
    for (const section of part.sections ?? []) {
      heading(section.heading);
      for (const text of section.paragraphs) paragraph(text);
    }
    if (part.key === 'auditors_report') signoffBox(part);
    if (part.columns) statementTable(part);
    else if (part.rows) gridTable(part.rows);
    if (part.key === 'auditors_report' || part.rows) {
      doc.moveDown(1);
      paragraph(part.limitation ?? '');
    }
    footer(part.note);
  };

  const drawWatermark = () => {
    const range = doc.bufferedPageRange();
    for (let index = range.start; index < range.start + range.count; index += 1) {
      doc.switchToPage(index);
      withoutBottomMargin(() => {
        doc.save();
        doc.translate(...PAGE_CENTRE).rotate(45);
        doc.font('Helvetica-Bold').fontSize(64).fillColor([180, 30, 30], 0.08);
        doc.text('DRAFT', -180, -40, { width: 360, align: 'center', lineBreak: false });
        doc.restore();
      });
    }
  };

  drawCover();
  doc.addPage();
  runningHeader();
  drawContents();
  for (const part of pkg.parts) {
    doc.addPage();
    runningHeader();
    drawPart(part);
  }
  doc.addPage();
  doc.moveDown(3);
  style('Helvetica-Bold', 11, '#8c2020');
  flow('DRAFT', { align: 'center' });
  doc.moveDown(1);
  paragraph(pkg.disclaimer, { size: 9 });
  footer(null);
  drawWatermark();
}

// Collects the document's output into one in-memory PDF file.
export function collectPdf(doc) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    doc.on('data', (chunk) => chunks.push(chunk));
    doc.on('end', () => resolve(new Blob(chunks, { type: 'application/pdf' })));
    doc.on('error', reject);
  });
}

export const loadPdfKit = () => loadModuleAsset(PDFKIT_ASSET);

// Renders an issued package; PDFDocument defaults to the PDFKit asset.
export async function renderStatementsPdf(result, { firm } = {}, PDFDocument = null) {
  if (!result?.ok || !result.package) throw new Error('Only an issued statements package can be rendered.');
  const DocumentClass = PDFDocument ?? (await loadPdfKit()).PDFDocument;
  const doc = createStatementsDocument(DocumentClass, result.package);
  const output = collectPdf(doc);
  drawStatements(doc, result.package, firm);
  doc.end();
  return output;
}
