// The SME assessment writer with PDFKit's Node build, read back with pdf.js.
import { PDFDocument } from 'pdfkit';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { describe, expect, test } from 'vitest';
import { readBackPdf } from '../testing/pdfReadBack.js';
import { pageLines } from './pdfLines.js';
import { renderSmeAssessmentPdf, SME_ASSESSMENT_TITLE } from './smeAssessmentPdf.js';
import { SME_ROUTE_TEXTS } from './smeTriage.js';

const FULL_AUDIT = {
  route: 'full_statutory_audit',
  routeLabel: 'Full Statutory Audit',
  pillars: { dormant: false, lowVolume: false, smallSme: true },
  materiality: { baseCents: 375732, performanceCents: 281799, deMinimisCents: 18786 },
  basis: ['Not exempt: small company but revenue or total assets exceed RM100,000.', 'Falling through to a full statutory audit.'],
  fye: '2025',
};
const EXEMPT = {
  route: 'audit_exempt_dormant',
  routeLabel: 'Audit Exempt (Dormant)',
  pillars: { dormant: true, lowVolume: true, smallSme: true },
  materiality: null,
  basis: ['Audit-exempt as a dormant company.'],
  fye: '2025',
};

async function render(assessment) {
  const blob = await renderSmeAssessmentPdf(
    { companyName: 'Maju Jaya Sdn Bhd', regNo: '201901012345 (1234567-A)', entityType: 'Sdn Bhd', cyYear: '2025', ...assessment },
    PDFDocument,
  );
  expect(blob.type).toBe('application/pdf');
  const { title, pages } = await readBackPdf(getDocument, new Uint8Array(await blob.arrayBuffer()));
  // pdf.js reads a run of blanks as one.
  return { title, pages: pages.length, lines: pages.flatMap(pageLines).map((line) => line.replace(/\s+/g, ' ')) };
}

const headings = (lines) => lines.filter((line) => /^\d\. [A-Z]/.test(line));
// The texts appear in this order (other text may stand between them).
function expectInOrder(lines, texts) {
  const whole = lines.join(' ');
  let at = 0;
  for (const text of texts) {
    const found = whole.indexOf(text, at);
    expect(found, text).toBeGreaterThanOrEqual(0);
    at = found + text.length;
  }
}

describe('the SME assessment PDF', { timeout: 60_000 }, () => {
  test('a full audit: five numbered sections, pillars, outcome and materiality in order', async () => {
    const { title, pages, lines } = await render({ pyYear: '2024', result: FULL_AUDIT });
    expect(title).toBe(SME_ASSESSMENT_TITLE);
    expect(pages).toBe(1);
    expect(lines.slice(0, 5)).toEqual([
      'SME AUDIT-EXEMPTION ASSESSMENT',
      'Maju Jaya Sdn Bhd',
      'Registration No. 201901012345 (1234567-A)',
      'Sdn Bhd • FYE 2025 • comparatives 2024',
      'DRAFT — NOT FOR SIGNATURE UNTIL REVIEWED',
    ]);
    expect(headings(lines)).toEqual([
      '1. Statutory basis',
      '2. Exemption pillars',
      '3. Outcome',
      '4. Planning materiality (professional-judgment heuristic)',
      '5. Restriction on use',
    ]);
    expectInOrder(lines, [
      'Dormant (both years) FAIL Trading or transactions present.',
      'Low volume (<= RM100k both', 'FAIL Revenue or assets above RM100,000.',
      'Small company (s.2: 2 of 3) PASS Within RM20m / RM10m / 50-employee limits.',
      '3. Outcome', 'Full Statutory Audit', SME_ROUTE_TEXTS.full_statutory_audit.slice(0, 60),
      ...FULL_AUDIT.basis.map((reason) => `• ${reason}`),
      '4. Planning', 'Overall materiality PASS', 'Performance materiality (75%) PASS', 'De-minimis (5%) PASS',
      '5. Restriction on use',
    ]);
    // Each amount stands beside its row, a hair above the label's baseline.
    const materiality = lines.slice(lines.findIndex((line) => line.startsWith('4. Planning')));
    expectInOrder(materiality, ['RM3,757.32', 'Overall materiality PASS', 'RM2,817.99', 'Performance', 'RM187.86', 'De-minimis']);
  });

  test('an exemption without a prior year: no comparatives, no materiality, restriction still numbered 5', async () => {
    const { pages, lines } = await render({ regNo: null, pyYear: null, result: EXEMPT });
    expect(pages).toBe(1);
    expect(lines.slice(1, 3)).toEqual(['Maju Jaya Sdn Bhd', 'Sdn Bhd • FYE 2025']);
    expect(headings(lines)).toEqual(['1. Statutory basis', '2. Exemption pillars', '3. Outcome', '5. Restriction on use']);
    expectInOrder(lines, ['Low volume (<= RM100k both', 'PASS Revenue and assets under RM100,000 in CY and PY.', 'years)',
      'Audit Exempt (Dormant)', SME_ROUTE_TEXTS.audit_exempt_dormant.slice(0, 60), '5. Restriction on use']);
    expect(lines.some((line) => line.includes('materiality'))).toBe(false);
  });
});
