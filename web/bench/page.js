// The benchmark page: the app's own spreadsheet worker and PDF extraction
// against SheetJS run directly on the page, on the same bytes.
import { read, utils } from 'xlsx';
import { parseLedgerSheet } from '../src/engines/ledger/sheet.js';
import { extractPdfText } from '../src/files/pdfText.js';
import { readSpreadsheet } from '../src/files/sheetReader.js';

async function fetchFile(name) {
  const response = await fetch(`files/${name}`);
  return new File([await response.arrayBuffer()], name);
}

// The longest task the page's main thread ran while `work` was going on
// (tasks that began earlier, reported late, do not count).
async function longestTaskDuring(work) {
  let longest = 0;
  const started = performance.now();
  const note = (entries) => {
    for (const entry of entries) if (entry.startTime >= started) longest = Math.max(longest, entry.duration);
  };
  const observer = new PerformanceObserver((list) => note(list.getEntries()));
  observer.observe({ type: 'longtask' });
  const value = await work();
  const elapsed = performance.now() - started;
  // Long-task entries arrive after the task; let the observer catch up.
  await new Promise((resolve) => setTimeout(resolve, 50));
  note(observer.takeRecords());
  observer.disconnect();
  return { value, elapsed, longest };
}

// SheetJS as a page would call it without the worker: the workbook read
// with its default options, the first sheet turned into rows and those into
// ledger rows.
function readDirectly(bytes) {
  const book = read(bytes, { type: 'array' });
  const rows = utils.sheet_to_json(book.Sheets[book.SheetNames[0]], { header: 1, defval: '', raw: true });
  return parseLedgerSheet(rows).records;
}

// The two ways alternate, so both meet the same load on a shared machine;
// the best time of each counts.
window.runSheetBench = async (name, rounds) => {
  const file = await fetchFile(name);
  const bytes = await file.arrayBuffer();
  const best = { worker: Infinity, raw: Infinity, longestTask: 0 };
  let rows = 0;
  let rawRows = 0;
  for (let round = 0; round < rounds; round += 1) {
    window.gc();
    const viaWorker = await longestTaskDuring(() => readSpreadsheet(file));
    rows = viaWorker.value.result.records.length;
    best.worker = Math.min(best.worker, viaWorker.elapsed);
    best.longestTask = Math.max(best.longestTask, viaWorker.longest);
    window.gc();
    const started = performance.now();
    rawRows = readDirectly(bytes).length;
    best.raw = Math.min(best.raw, performance.now() - started);
  }
  return { rows, rawRows, ...best };
};

window.runPdfBench = async (name) => {
  const file = await fetchFile(name);
  await extractPdfText(await fetchFile('warm-up.pdf'));
  const started = performance.now();
  const text = await extractPdfText(file);
  return { elapsed: performance.now() - started, lines: text.split('\n').length };
};
