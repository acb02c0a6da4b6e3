// What the browser check and the benchmark run inside the page: the fixture
// package rendered by the writer with the PDFKit asset the page loads itself.
import { renderStatementsPdf } from '../engines/statementsPdf.js';
import { FIXTURE_FIRM, fixturePackage } from './statementsFixture.js';

export async function renderFixturePdf(options) {
  const blob = await renderStatementsPdf(fixturePackage(options), { firm: FIXTURE_FIRM });
  return { type: blob.type, bytes: new Uint8Array(await blob.arrayBuffer()) };
}
