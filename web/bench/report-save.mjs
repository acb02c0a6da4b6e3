// Benchmark of the report screen's PDFs in Debian's Chromium against the real
// back end (orvelline --serve): the typical statements package rendered and
// saved through save_report_pdf, the saved file read back with the page's PDF
// reader, and the SME assessment rendered; each printed beside its limit.
// Run from web/ after `make build` (ORVELLINE_BIN names another program):
//   node bench/report-save.mjs
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bundleForPage, signInAs, startSeededPage } from '../browser-tests/harness.mjs';

const webDir = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const ENTRY_PATH = '/__report-bench.mjs';
const ROUNDS = 5;
const SAVE_LIMIT_MS = 1500;
const READ_LIMIT_MS = 500;
const SME_LIMIT_MS = 300;
const PASSWORD = 'Bench-pass-1';

process.env.ORVELLINE_BIN ??= path.join(webDir, '../build/orvelline');
const code = await bundleForPage(path.join(webDir, 'bench/report-save.page.js'));
const session = await startSeededPage({ admin: PASSWORD, user: PASSWORD });
try {
  const { page, serve } = session;
  await page.route(new URL(ENTRY_PATH, serve.url).href, (route) => route.fulfill({ contentType: 'text/javascript', body: code }));
  // save_report_pdf needs a signed-in user.
  await signInAs(page, serve, 'accountant', PASSWORD);
  const inPage = (name, ...args) =>
    page.evaluate(([entry, fn, rest]) => import(entry).then((bench) => bench[fn](...rest)), [ENTRY_PATH, name, args]);

  const saved = await inPage('renderAndSave', ROUNDS);
  const bytes = await readFile(saved.path);
  const read = await inPage('readBack', ROUNDS, Array.from(bytes));
  const sme = await inPage('renderSme', ROUNDS);

  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(`typical package: ${saved.bytes} PDF bytes, sent as a ${saved.body}-byte request body; saved to ${saved.path}`);
  console.log(`render and save through save_report_pdf, median of ${ROUNDS}: ${ms(saved.ms)} (limit ${SAVE_LIMIT_MS} ms)`);
  console.log(`saved file read back (${read.lines} lines), median of ${ROUNDS}: ${ms(read.ms)} (limit ${READ_LIMIT_MS} ms)`);
  console.log(`SME assessment PDF (${sme.bytes} bytes) rendered, median of ${ROUNDS}: ${ms(sme.ms)} (limit ${SME_LIMIT_MS} ms)`);
  console.log(`first runs, with the assets' fetch and start: save ${ms(saved.firstMs)}, read ${ms(read.firstMs)}, SME ${ms(sme.firstMs)}`);
} finally {
  await session.stop();
}
