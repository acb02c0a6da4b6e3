// The compliance assessment report card: one fixed report drawn from a
// built-in sample engagement, whatever the working area holds. It checks the
// path from PDFKit's script build to a saved file, so it draws with that build
// (a global document class) rather than the module the other writers load.
import { assetUrl, loadAsset } from './assets.js';
import { smeMoney } from './smeTriage.js';
import { pdfText } from './statementsPdf.js';

export const PDFKIT_SCRIPT_ASSET = 'assets/pdfkit.js';
export const PDFKIT_NOT_DEFINED = 'PDFKit loaded but window.PDFDocument is not defined';
export const PDFKIT_LOAD_FAILED = 'Failed to load PDFKit';

const SAMPLE_COMPANY = 'CAHAYA MURNI TRADING SDN BHD';

export const SAMPLE_REPORT = {
  companyName: SAMPLE_COMPANY,
  regNo: '202501XXXXXX (Mocked)',
  entityType: 'Sdn Bhd',
  fyeLabel: '31 December 2025',
  pbtCents: 7514655,
  planningCents: 375733,
  performanceCents: 281800,
  deMinimisCents: 18787,
  fileName: `${SAMPLE_COMPANY.replace(/ /g, '_')}_Orvelline_Report.pdf`,
};

// The page's global PDFDocument, loading the script build once when it is
// missing; every caller waits on the same load (a failed one is retried by
// the next call).
export function loadPdfKitScript(win = globalThis) {
  if (win.PDFDocument) return Promise.resolve(win.PDFDocument);
  return loadAsset(PDFKIT_SCRIPT_ASSET, () => new Promise((resolve, reject) => {
    const script = win.document.createElement('script');
    script.src = assetUrl(PDFKIT_SCRIPT_ASSET, win.document.baseURI);
    script.async = true;
    script.onload = () => {
      if (win.PDFDocument) resolve(win.PDFDocument);
      else reject(new Error(PDFKIT_NOT_DEFINED));
    };
    script.onerror = () => {
      script.remove();
      reject(new Error(PDFKIT_LOAD_FAILED));
    };
    win.document.head.appendChild(script);
  }));
}

const PAGE_WIDTH = 595.28;
const MARGIN = 50;
const CONTENT_WIDTH = 495.28;
const ROW_HEIGHT = 22;
const FOOTER_Y = 801.89;
const BOX_HEIGHT = 58;

const DETERMINATION = 'A full statutory audit is legally mandated under the Malaysian Companies Act 2016 because the company is a '
  + 'member of a group that includes a non-small company or is controlled by a foreign company. Such entities are never a '
  + '“small company” under s.2, so the s.267 audit exemption and SSM PD 3/2017 (Amended 2019) small-company exemption do not apply.';

const money = (cents) => smeMoney(cents, { gap: true });

export function drawComplianceReport(doc, sample = SAMPLE_REPORT) {
  const style = (font, size, color) => doc.font(font).fontSize(size).fillColor(color);
  const fill = (x, y, width, height, color) => doc.save().rect(x, y, width, height).fill(color).restore();

  fill(0, 0, PAGE_WIDTH, 84, '#1e3a8a');
  fill(0, 84, PAGE_WIDTH, 4, '#f59e0b');
  style('Helvetica-Bold', 19, '#ffffff');
  doc.text('ORVELLINE COMPLIANCE ASSESSMENT REPORT', MARGIN, 20, { width: CONTENT_WIDTH, align: 'center' });
  style('Helvetica', 10, '#dbeafe');
  doc.text('Pre-Check Compliance Report — Malaysian Companies Act 2016', MARGIN, 50, { width: CONTENT_WIDTH, align: 'center' });

  const heading = (text, y = doc.y) => {
    style('Helvetica-Bold', 11, '#111827');
    doc.text(text, MARGIN, y, { width: CONTENT_WIDTH });
  };
  // Rows of one line per cell; a header row (when given) in the banner's blue.
  const table = (widths, rows, header = null) => {
    let y = doc.y;
    const row = (cells, isHeader, index) => {
      if (isHeader) fill(MARGIN, y, CONTENT_WIDTH, ROW_HEIGHT, '#1e3a8a');
      else {
        doc.save().rect(MARGIN, y, CONTENT_WIDTH, ROW_HEIGHT).fillAndStroke(index % 2 === 0 ? '#f8fafc' : '#ffffff', '#e2e8f0');
        doc.restore();
      }
      if (isHeader) style('Helvetica-Bold', 8.5, '#ffffff');
      else style('Helvetica', 9.5, '#1e293b');
      let x = MARGIN;
      cells.forEach((cell, column) => {
        doc.text(pdfText(cell), x + 6, y + 5, { width: widths[column] - 12, lineBreak: false });
        x += widths[column];
      });
      y += ROW_HEIGHT;
    };
    if (header) row(header, true, 0);
    rows.forEach((cells, index) => row(cells, false, index));
    doc.x = MARGIN;
    doc.y = y;
  };

  heading('1.  Entity & engagement metadata', 104);
  doc.moveDown(0.4);
  table([180, 315.28], [
    ['Entity type', sample.entityType],
    ['Company', sample.companyName],
    ['Registration number', sample.regNo],
    ['Financial year end', sample.fyeLabel],
    ['Profit before tax (PBT)', money(sample.pbtCents)],
  ]);

  doc.moveDown(0.6);
  heading('2.  Statutory determination');
  doc.moveDown(0.4);
  // The box is 58 high, or taller when its text needs more (the text takes
  // four lines in Helvetica and would otherwise run into the next heading).
  const boxTop = doc.y;
  style('Helvetica', 9.5, '#1e293b');
  const textHeight = doc.heightOfString(DETERMINATION, { width: 467.28, align: 'justify' });
  const boxHeight = Math.max(BOX_HEIGHT, 26 + textHeight + 8);
  fill(MARGIN, boxTop, CONTENT_WIDTH, boxHeight, '#fef2f2');
  fill(MARGIN, boxTop, 4, boxHeight, '#b91c1c');
  style('Helvetica-Bold', 11, '#991b1b');
  doc.text('FULL STATUTORY AUDIT REQUIRED', 64, boxTop + 8, { width: 467.28 });
  style('Helvetica', 9.5, '#1e293b');
  doc.text(DETERMINATION, 64, boxTop + 26, { width: 467.28, align: 'justify' });
  doc.x = MARGIN;
  doc.y = boxTop + boxHeight + 10;

  heading('3.  Materiality matrix');
  doc.moveDown(0.4);
  table([307, 188.28], [
    ['Planning materiality (5% of PBT)', money(sample.planningCents)],
    ['Performance materiality (75% of planning)', money(sample.performanceCents)],
    ['De minimis / posting threshold (5% of planning)', money(sample.deMinimisCents)],
  ], ['Metric', 'Amount']);

  doc.moveDown(0.5);
  style('Helvetica', 8.5, '#475569');
  doc.text(
    `Materiality figures are professional-judgment planning heuristics derived from the verified PBT of ${money(sample.pbtCents)} `
      + `(planning 5% = ${money(sample.planningCents)}; performance 75% = ${money(sample.performanceCents)}; de minimis 5% = `
      + `${money(sample.deMinimisCents)}). They are defaults for the audit team and are not statutory computations.`,
    MARGIN,
    doc.y,
    { width: CONTENT_WIDTH, align: 'justify' },
  );

  // Below the bottom margin: without lifting it the footer would start a page.
  doc.page.margins.bottom = 0;
  style('Helvetica', 8.5, '#64748b');
  doc.text('Generated by Orvelline Modular — Draft for internal review only; not for signature.', MARGIN, FOOTER_Y, {
    width: CONTENT_WIDTH,
    align: 'center',
    lineBreak: false,
  });
}

// The report as PDF bytes; PDFDocument defaults to the page's script build.
export async function renderComplianceReportPdf(PDFDocument = null) {
  const DocumentClass = PDFDocument ?? (await loadPdfKitScript());
  const doc = new DocumentClass({
    size: 'A4',
    margin: MARGIN,
    info: { Title: 'Orvelline Compliance Assessment Report', Author: 'Orvelline' },
  });
  const chunks = [];
  const ended = new Promise((resolve, reject) => {
    doc.on('data', (chunk) => chunks.push(chunk));
    doc.on('end', resolve);
    doc.on('error', reject);
  });
  drawComplianceReport(doc);
  doc.end();
  await ended;
  const bytes = new Uint8Array(chunks.reduce((total, chunk) => total + chunk.length, 0));
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}
