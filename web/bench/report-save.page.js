// Runs inside the served page for the report benchmark: the typical package
// rendered and saved through save_report_pdf, the saved file read back with
// the page's PDF reader, and the SME assessment rendered; each timed.
import { saveReportPdf } from '../src/api/reports.js';
import { extractPdfText } from '../src/files/pdfText.js';
import { renderSmeAssessmentPdf } from '../src/engines/smeAssessmentPdf.js';
import { renderStatementsPdf } from '../src/engines/statementsPdf.js';
import { FIXTURE_FIRM, fixturePackage } from '../src/testing/statementsFixture.js';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function timed(call) {
  const start = performance.now();
  const value = await call();
  return { value, ms: performance.now() - start };
}

async function repeated(rounds, call) {
  const first = await timed(call);
  const times = [];
  for (let i = 0; i < rounds; i += 1) times.push((await timed(call)).ms);
  return { first, ms: median(times) };
}

const FULL_AUDIT = {
  route: 'full_statutory_audit',
  routeLabel: 'Full Statutory Audit',
  pillars: { dormant: false, lowVolume: false, smallSme: true },
  materiality: { baseCents: 375732, performanceCents: 281799, deMinimisCents: 18786 },
  basis: [
    'Not exempt: small company but revenue or total assets exceed RM100,000 for a comparative year (SSM Practice Directive No. 3/2017 (Amended 2019)).',
    'Falling through to a full statutory audit under s.266 Companies Act 2016.',
  ],
  fye: '2025',
};

export async function renderAndSave(rounds) {
  const result = fixturePackage({ bsItems: 40, plItems: 30 });
  const company = result.package.company;
  const renderAndSaveOnce = async () => {
    const bytes = new Uint8Array(await (await renderStatementsPdf(result, { firm: FIXTURE_FIRM })).arrayBuffer());
    const path = await saveReportPdf(company, '2025', bytes);
    return { path, bytes: bytes.length, body: JSON.stringify({ company, year: '2025', bytes: Array.from(bytes) }).length };
  };
  const { first, ms } = await repeated(rounds, renderAndSaveOnce);
  return { ...first.value, firstMs: first.ms, ms };
}

export async function readBack(rounds, byteList) {
  const file = new File([Uint8Array.from(byteList)], 'saved.pdf', { type: 'application/pdf' });
  const { first, ms } = await repeated(rounds, () => extractPdfText(file));
  return { lines: first.value.split('\n').length, firstMs: first.ms, ms };
}

export async function renderSme(rounds) {
  const assessment = { companyName: 'Maju Jaya Sdn Bhd', regNo: '201901012345 (1234567-A)', entityType: 'Sdn Bhd', cyYear: '2025', pyYear: '2024', result: FULL_AUDIT };
  const { first, ms } = await repeated(rounds, async () => (await renderSmeAssessmentPdf(assessment)).size);
  return { bytes: first.value, firstMs: first.ms, ms };
}
