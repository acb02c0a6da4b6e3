// Draws the SME audit-exemption assessment as an A4 PDF: the entity, a draft
// band, the statutory basis, the three exemption pillars, the outcome with its
// reasons, planning materiality for a full audit and the restriction on use.
// The PDF document class is passed in, so Node and the page share this code.
import { routeText, smeMoney } from './smeTriage.js';
import { collectPdf, loadPdfKit, pdfText } from './statementsPdf.js';

export const SME_ASSESSMENT_TITLE = 'SME Audit-Exemption Assessment (Draft)';

const MARGIN = 56;
const CONTENT_WIDTH = 483.28;
const PASS_COLOUR = '#1c6b1c';
const FAIL_COLOUR = '#8c2020';
const ROW_MIN_HEIGHT = 26;

const STATUTORY_BASIS = 'This assessment applies Companies Act 2016 s.2 (small-company test), s.267 (exemption from audit) and SSM '
  + 'Practice Directive 3/2017 (Amended 2019). A company is exempt if it is dormant for the current and preceding financial years, '
  + 'or if it is a small company whose revenue and total assets did not exceed RM100,000 in both years and it is not part of a '
  + 'group or under control of a disqualified entity.';

const PILLARS = [
  { key: 'dormant', label: 'Dormant (both years)', pass: 'No transactions in CY or PY.', fail: 'Trading or transactions present.' },
  {
    key: 'lowVolume',
    label: 'Low volume (<= RM100k both years)',
    pass: 'Revenue and assets under RM100,000 in CY and PY.',
    fail: 'Revenue or assets above RM100,000.',
  },
  {
    key: 'smallSme',
    label: 'Small company (s.2: 2 of 3)',
    pass: 'Within RM20m / RM10m / 50-employee limits.',
    fail: 'Exceeds s.2 size criteria.',
  },
];

const MATERIALITY_NOTE = 'Materiality is a heuristic, not a statutory computation. It should be confirmed by the engagement partner '
  + 'before fieldwork. Defaults applied: 5% of profit before tax (or 1% of revenue where the company is loss-making), 75% for '
  + 'performance materiality, and 5% of overall materiality as the de-minimis threshold.';

const RESTRICTION = 'This draft was prepared by an automated assessment tool for planning purposes only. It is not an audit '
  + 'report, a compilation report or legal advice, and it does not replace a statutory audit exemption certificate. The '
  + 'conclusion is subject to review, confirmation of the entity\'s circumstances, and the professional judgement of the approved '
  + 'company auditor.';

export function drawSmeAssessment(doc, { companyName, regNo, entityType, cyYear, pyYear, result }) {
  const style = (font, size, color) => doc.font(font).fontSize(size).fillColor(color);
  const centred = (text) => doc.text(pdfText(text), MARGIN, doc.y, { width: CONTENT_WIDTH, align: 'center' });
  const flow = (text, options = {}) => doc.text(pdfText(text), MARGIN, doc.y, { width: CONTENT_WIDTH, ...options });

  style('Helvetica-Bold', 13, '#111111');
  centred('SME AUDIT-EXEMPTION ASSESSMENT');
  doc.moveDown(0.5);
  style('Helvetica', 10, '#333333');
  centred(companyName);
  style('Helvetica', 9.5, '#555555');
  if (regNo) centred(`Registration No. ${regNo}`);
  doc.moveDown(0.3);
  const hasPriorYear = pyYear !== null && pyYear !== undefined && pyYear !== '';
  centred(`${entityType}  •  FYE ${cyYear}${hasPriorYear ? `  •  comparatives ${pyYear}` : ''}`);
  doc.moveDown(1);

  const bandTop = doc.y;
  doc.save().rect(MARGIN, bandTop, CONTENT_WIDTH, 22).fill('#f3d9d9').restore();
  style('Helvetica-Bold', 11, FAIL_COLOUR);
  doc.text('DRAFT — NOT FOR SIGNATURE UNTIL REVIEWED', MARGIN + 12, bandTop + 5, { width: CONTENT_WIDTH - 24, align: 'center' });
  doc.moveDown(1.6);

  const heading = (text) => {
    doc.moveDown(0.7);
    style('Helvetica-Bold', 11, '#111111');
    flow(text);
    doc.moveDown(0.4);
  };
  const paragraph = (text) => {
    style('Helvetica', 9.5, '#222222');
    flow(text, { align: 'justify', lineGap: 2 });
    doc.moveDown(0.5);
  };
  // "  •  " before the text; justified lines lose leading blanks, so the
  // first two stand as an indent.
  const bullet = (text) => {
    style('Helvetica', 9.5, '#222222');
    flow(`•  ${text}`, { align: 'justify', lineGap: 2, indent: doc.widthOfString('  ') });
    doc.moveDown(0.3);
  };
  // Label, verdict and explanation side by side; the next row starts below
  // the tallest of them, and at least ROW_MIN_HEIGHT below this row's top.
  const pillarRow = (label, passed, explanation) => {
    const top = doc.y;
    let bottom = top + ROW_MIN_HEIGHT;
    style('Helvetica-Bold', 9.5, '#111111');
    doc.text(pdfText(label), MARGIN, top, { width: 150 });
    bottom = Math.max(bottom, doc.y);
    style('Helvetica', 9.5, passed ? PASS_COLOUR : FAIL_COLOUR);
    doc.text(passed ? 'PASS' : 'FAIL', 216, top, { width: 55 });
    bottom = Math.max(bottom, doc.y);
    style('Helvetica', 9, '#555555');
    doc.text(pdfText(explanation), 286, top, { width: 253.28, lineGap: 2 });
    doc.y = Math.max(bottom, doc.y);
    doc.x = MARGIN;
  };

  heading('1.  Statutory basis');
  paragraph(STATUTORY_BASIS);

  heading('2.  Exemption pillars');
  for (const pillar of PILLARS) {
    const passed = result?.pillars?.[pillar.key] === true;
    pillarRow(pillar.label, passed, passed ? pillar.pass : pillar.fail);
  }

  heading('3.  Outcome');
  const route = String(result?.route ?? '');
  style('Helvetica-Bold', 11, route.startsWith('audit_exempt') ? PASS_COLOUR : FAIL_COLOUR);
  flow(result?.routeLabel ?? '');
  doc.moveDown(0.5);
  paragraph(routeText(route));
  for (const reason of result?.basis ?? []) bullet(reason);

  const materiality = result?.materiality;
  if (materiality) {
    heading('4.  Planning materiality (professional-judgment heuristic)');
    paragraph(MATERIALITY_NOTE);
    pillarRow('Overall materiality', true, smeMoney(materiality.baseCents));
    pillarRow('Performance materiality (75%)', true, smeMoney(materiality.performanceCents));
    pillarRow('De-minimis (5%)', true, smeMoney(materiality.deMinimisCents));
  }

  // Numbered 5 whether or not section 4 is there.
  heading('5.  Restriction on use');
  paragraph(RESTRICTION);
}

// { companyName, regNo, entityType, cyYear, pyYear, result } → a PDF blob;
// PDFDocument defaults to the PDFKit asset.
export async function renderSmeAssessmentPdf(assessment, PDFDocument = null) {
  const DocumentClass = PDFDocument ?? (await loadPdfKit()).PDFDocument;
  const doc = new DocumentClass({ size: 'A4', margin: MARGIN, info: { Title: SME_ASSESSMENT_TITLE } });
  const output = collectPdf(doc);
  drawSmeAssessment(doc, assessment);
  doc.end();
  return output;
}
