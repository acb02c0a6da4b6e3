// The draft statements writer in Debian's Chromium on the served page: the
// PDFKit asset comes from the program's embedded build, loads once, and renders
// the same package to the same pages and text as PDFKit's Node build.
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { PDFDocument } from 'pdfkit';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { bundleForPage, startServedPage } from './harness.mjs';
import { readBackPdf } from '../src/testing/pdfReadBack.js';
import { FIXTURE_FIRM, fixturePackage } from '../src/testing/statementsFixture.js';
import { renderStatementsPdf } from '../src/engines/statementsPdf.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const ENTRY_PATH = '/__statements-in-page.mjs';

let served;
const assetRequests = [];

before(async () => {
  const code = await bundleForPage(path.join(here, '../src/testing/statementsInPage.js'));
  served = await startServedPage();
  const { page, serve } = served;
  page.on('request', (request) => {
    if (new URL(request.url()).pathname.endsWith('/pdfkit.mjs')) assetRequests.push(request.url());
  });
  await page.route(new URL(ENTRY_PATH, serve.url).href, (route) => route.fulfill({ contentType: 'text/javascript', body: code }));
  await page.goto(serve.url);
  await page.getByRole('heading', { name: 'Welcome back' }).waitFor();
});

after(async () => {
  await served?.stop();
});

async function renderInPage(options) {
  const rendered = await served.page.evaluate(async ([entry, opts]) => {
    const { renderFixturePdf } = await import(entry);
    const { type, bytes } = await renderFixturePdf(opts);
    return { type, bytes: Array.from(bytes) };
  }, [ENTRY_PATH, options]);
  return { type: rendered.type, bytes: Uint8Array.from(rendered.bytes) };
}

async function renderInNode(options) {
  const blob = await renderStatementsPdf(fixturePackage(options), { firm: FIXTURE_FIRM }, PDFDocument);
  return new Uint8Array(await blob.arrayBuffer());
}

const pageTexts = (pages) => pages.map((items) => items.map((item) => item.str));

test('the browser build renders the same pages and text as the Node build', async () => {
  for (const options of [{}, { bsItems: 300 }]) {
    const browser = await renderInPage(options);
    assert.equal(browser.type, 'application/pdf');
    const fromBrowser = await readBackPdf(getDocument, browser.bytes);
    const fromNode = await readBackPdf(getDocument, await renderInNode(options));
    assert.equal(fromBrowser.pages.length, fromNode.pages.length);
    assert.equal(fromBrowser.title, fromNode.title);
    assert.deepEqual(pageTexts(fromBrowser.pages), pageTexts(fromNode.pages));
  }
  assert.equal(assetRequests.length, 1, `the PDFKit asset was fetched ${assetRequests.length} times`);
  assert.match(assetRequests[0], /\/assets\/pdfkit\.mjs$/);
  served.assertNoPageProblems();
});
