// Runs inside the benchmark's page: the typical package rendered with the
// PDFKit asset, then its text read back with pdf.js, each timed.
import { renderStatementsPdf } from '../src/engines/statementsPdf.js';
import { readBackPdf } from '../src/testing/pdfReadBack.js';
import { FIXTURE_FIRM, fixturePackage } from '../src/testing/statementsFixture.js';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function timed(call) {
  const start = performance.now();
  const value = await call();
  return { value, ms: performance.now() - start };
}

export async function run({ pdfjsUrl, workerUrl, rounds }) {
  const pdfjs = await import(pdfjsUrl);
  pdfjs.GlobalWorkerOptions.workerSrc = workerUrl;
  // Two directors, 40 balance-sheet and 30 profit-and-loss items.
  const result = fixturePackage({ bsItems: 40, plItems: 30 });
  const render = async () => new Uint8Array(await (await renderStatementsPdf(result, { firm: FIXTURE_FIRM })).arrayBuffer());

  const first = await timed(render);
  const renders = [];
  for (let i = 0; i < rounds; i += 1) renders.push((await timed(render)).ms);
  // One worker for every reading, as a page that reads several files keeps it.
  const worker = new pdfjs.PDFWorker();
  const getDocument = (params) => pdfjs.getDocument({ ...params, worker });
  const firstRead = await timed(() => readBackPdf(getDocument, first.value));
  const reads = [];
  for (let i = 0; i < rounds; i += 1) reads.push((await timed(() => readBackPdf(getDocument, first.value))).ms);
  worker.destroy();
  return {
    pages: firstRead.value.pages.length,
    bytes: first.value.length,
    firstRenderMs: first.ms,
    renderMs: median(renders),
    firstReadMs: firstRead.ms,
    readMs: median(reads),
  };
}
