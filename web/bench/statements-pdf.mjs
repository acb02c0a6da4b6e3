// Benchmark of the draft statements writer in Debian's Chromium: a typical
// package rendered with the PDFKit asset of the built page, and its text read
// back with pdf.js, each printed beside its limit. Run from web/ after
// `npm run build` (the build is made first when web/dist has no PDFKit asset):
//   node bench/statements-pdf.mjs
import { existsSync } from 'node:fs';
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { bundleForPage, launchBrowser } from '../browser-tests/harness.mjs';

const webDir = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const distAsset = path.join(webDir, 'dist/assets/pdfkit.mjs');
const pdfjsDir = path.join(webDir, 'node_modules/pdfjs-dist/build');
const ROUNDS = 5;
const RENDER_LIMIT_MS = 1000;
const READ_LIMIT_MS = 500;

if (!existsSync(distAsset)) await build({ root: webDir, logLevel: 'warn' });

const files = {
  '/': { type: 'text/html', body: '<!doctype html><meta charset="utf-8"><title>Statements PDF benchmark</title>' },
  '/assets/pdfkit.mjs': { type: 'text/javascript', body: await readFile(distAsset) },
  '/pdfjs/pdf.min.mjs': { type: 'text/javascript', body: await readFile(path.join(pdfjsDir, 'pdf.min.mjs')) },
  '/pdfjs/pdf.worker.min.mjs': { type: 'text/javascript', body: await readFile(path.join(pdfjsDir, 'pdf.worker.min.mjs')) },
  '/bench.mjs': { type: 'text/javascript', body: await bundleForPage(path.join(webDir, 'bench/statements-pdf.page.js')) },
};

// The page and its files come from a server on loopback, as the program serves
// its embedded build.
const server = http.createServer((request, response) => {
  const file = files[new URL(request.url, 'http://127.0.0.1').pathname];
  response.writeHead(file ? 200 : 404, { 'Content-Type': file?.type ?? 'text/plain' });
  response.end(file?.body ?? '');
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  await page.goto(`${origin}/`);
  const figures = await page.evaluate((options) => import('/bench.mjs').then((bench) => bench.run(options)), {
    pdfjsUrl: `${origin}/pdfjs/pdf.min.mjs`,
    workerUrl: `${origin}/pdfjs/pdf.worker.min.mjs`,
    rounds: ROUNDS,
  });
  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(`typical package: 2 directors, 40 balance-sheet and 30 profit-and-loss items; ${figures.pages} pages, ${figures.bytes} bytes`);
  console.log(`render, median of ${ROUNDS}: ${ms(figures.renderMs)} (limit ${RENDER_LIMIT_MS} ms)`);
  console.log(`read back with pdf.js, median of ${ROUNDS}: ${ms(figures.readMs)} (limit ${READ_LIMIT_MS} ms)`);
  console.log(`first render, with the PDFKit asset's fetch and start: ${ms(figures.firstRenderMs)}`);
  console.log(`first read back, with the pdf.js worker's start: ${ms(figures.firstReadMs)}`);
} finally {
  await browser.close();
  server.close();
}
