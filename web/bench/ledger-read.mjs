// Reading speed of the working area's ledger files in Debian's Chromium,
// printed beside the limits they are held to:
//  - a 100,000-row workbook read into ledger rows through the app's worker
//    against SheetJS and the same ledger reader run directly on the same
//    bytes (ratio limit 1.2), and the longest task the page's main thread ran
//    during the worker read (limit 100 ms);
//  - pdf.js text extraction of a 300-page ledger (limit 25 ms a page).
// Usage (from web/): npm run bench
import { createReadStream } from 'node:fs';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { textPdf, workbook } from '../browser-tests/ledger-files.mjs';
import { launchBrowser } from '../browser-tests/harness.mjs';
import { copiedAssets } from '../vite/copiedAssets.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const SHEET_ROWS = 100_000;
const SHEET_ROUNDS = 2;
const PDF_PAGES = 300;
const LINES_PER_PAGE = 60;

function ledgerRows() {
  const rows = [['ACME TRADING SDN BHD'], ['General Ledger'], [], ['Date', 'Invoice No', 'Voucher', 'COA', 'Description', 'Tax', 'Amount']];
  for (let i = 0; i < SHEET_ROWS; i += 1) {
    rows.push([`${(i % 28) + 1}/${(i % 12) + 1}/2025`, `INV-${100000 + i}`, `PV-${i}`, 4000 + (i % 50), `Sale of goods ${i}`, 'SR', (i % 9973) + 0.5]);
  }
  return rows;
}

function pdfPages(count) {
  return Array.from({ length: count }, (_, page) => [
    `ACME TRADING SDN BHD   Page ${page + 1}`,
    ...Array.from({ length: LINES_PER_PAGE }, (_, line) => {
      const n = page * LINES_PER_PAGE + line;
      return `${(n % 28) + 1}/${(n % 12) + 1}/2025 INV-${200000 + n} Sale of goods ${n} RM${(n % 997) + 1}.50`;
    }),
  ]);
}

function serve(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css' };
  const server = http.createServer((request, response) => {
    const file = path.join(root, decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    response.setHeader('Content-Type', types[path.extname(file)] ?? 'application/octet-stream');
    createReadStream(file).on('error', () => response.writeHead(404).end()).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const ms = (value) => `${Math.round(value)} ms`;

const out = await mkdtemp(path.join(os.tmpdir(), 'orv-web-bench-'));
let server;
let browser;
try {
  await build({
    root: here,
    base: './',
    logLevel: 'warn',
    configFile: false,
    plugins: [copiedAssets({ 'assets/pdf.mjs': 'pdfjs-dist/build/pdf.min.mjs', 'assets/pdf.worker.mjs': 'pdfjs-dist/build/pdf.worker.min.mjs' })],
    build: { outDir: out, emptyOutDir: true },
  });
  await mkdir(path.join(out, 'files'));
  await writeFile(path.join(out, 'files', 'ledger.xlsx'), workbook(ledgerRows()));
  await writeFile(path.join(out, 'files', 'ledger.pdf'), await textPdf(pdfPages(PDF_PAGES)));
  await writeFile(path.join(out, 'files', 'warm-up.pdf'), await textPdf(pdfPages(2)));

  server = await serve(out);
  // gc() lets the page start each measured read without the previous one's
  // garbage.
  browser = await launchBrowser({ extraArgs: ['--js-flags=--expose-gc'] });
  const page = await browser.context.newPage();
  page.setDefaultTimeout(600_000);
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.waitForFunction(() => typeof window.runSheetBench === 'function');

  const sheet = await page.evaluate((rounds) => window.runSheetBench('ledger.xlsx', rounds), SHEET_ROUNDS);
  console.log(`workbook of ${SHEET_ROWS} rows (${sheet.rows} ledger rows through the worker, ${sheet.rawRows} directly; best of ${SHEET_ROUNDS})`);
  console.log(`  through the app's worker: ${ms(sheet.worker)}`);
  console.log(`  SheetJS and the ledger reader directly on the page: ${ms(sheet.raw)}`);
  console.log(`  ratio worker / direct: ${(sheet.worker / sheet.raw).toFixed(2)} (limit 1.2)`);
  console.log(`  longest main-thread task during the worker read: ${ms(sheet.longestTask)} (limit 100 ms)`);

  const pdf = await page.evaluate(() => window.runPdfBench('ledger.pdf'));
  console.log(`PDF ledger of ${PDF_PAGES} pages (${pdf.lines} lines)`);
  console.log(`  pdf.js text extraction: ${(pdf.elapsed / PDF_PAGES).toFixed(1)} ms a page (limit 25 ms)`);
} finally {
  await browser?.close();
  server?.close();
  await rm(out, { recursive: true, force: true });
}
