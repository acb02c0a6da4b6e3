// Text of a PDF file through pdf.js, which parses in its own worker. pdf.js
// and its worker are assets fetched on first use.
import { assetUrl, loadAsset, loadModuleAsset } from '../engines/assets.js';
import { pageLines } from '../engines/pdfLines.js';
import { SHEET_TIME_LIMIT_MS } from './sheetReader.js';

const PDFJS = 'assets/pdf.mjs';
const PDFJS_WORKER = 'assets/pdf.worker.mjs';
const PAGES_AHEAD = 3;

// The same limit as a spreadsheet gets: a file pdf.js never finishes must not
// hold the screen (and the files queued behind it) on "parsing…" for ever.
export const PDF_TIME_LIMIT_MS = SHEET_TIME_LIMIT_MS;
export const PDF_TOO_SLOW = 'Reading this PDF took longer than 60 seconds and was stopped.';

export function loadPdfjs() {
  return loadAsset('pdfjs', async () => {
    const pdfjs = await loadModuleAsset(PDFJS);
    pdfjs.GlobalWorkerOptions.workerSrc = assetUrl(PDFJS_WORKER);
    return pdfjs;
  });
}

// pdf.js names the two failures users meet most in words of its own.
function readableFailure(error) {
  if (error?.name === 'PasswordException') {
    return new Error('This PDF is password-protected. Remove the password and try again.');
  }
  if (error?.name === 'InvalidPDFException') return new Error(`This file is not a readable PDF: ${error.message}`);
  return error;
}

// A page's text items, read from pdf.js's stream with a reader: WebKitGTK's
// streams cannot be iterated with for await, which getTextContent needs.
async function pageItems(page) {
  const reader = page.streamTextContent().getReader();
  const items = [];
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return items;
    for (const item of value.items) items.push(item);
  }
}

// The lines of all pages, top to bottom and page after page, joined with LF.
async function readLines(pdfjs, data, onTask) {
  const task = pdfjs.getDocument({ data, isEvalSupported: false });
  onTask(task);
  try {
    const document = await task.promise;
    // A few pages are asked for ahead, so the worker always has the next one
    // to parse while the page groups the last.
    const read = async (number) => {
      const page = await document.getPage(number);
      const items = await pageItems(page);
      page.cleanup();
      return items;
    };
    const ahead = [];
    const lines = [];
    const groupNext = async () => lines.push(...pageLines(await ahead.shift()));
    for (let number = 1; number <= document.numPages; number += 1) {
      const reading = read(number);
      // Awaited in turn below; a page failing while an earlier one is awaited
      // must not count as an unhandled rejection.
      reading.catch(() => {});
      ahead.push(reading);
      if (ahead.length > PAGES_AHEAD) await groupNext();
    }
    while (ahead.length > 0) await groupNext();
    return lines.join('\n');
  } catch (error) {
    throw readableFailure(error);
  } finally {
    await task.destroy();
  }
}

// The file's text, or a rejection; one that has not finished within the time
// limit is stopped (its pdf.js task destroyed) and rejects with PDF_TOO_SLOW.
// The loader is handed in by tests.
export async function extractPdfText(file, { pdfjsLoader = loadPdfjs, timeLimitMs = PDF_TIME_LIMIT_MS } = {}) {
  let task = null;
  let timedOut = false;
  let timer;
  const expired = new Promise((_, reject) => {
    timer = setTimeout(() => {
      timedOut = true;
      reject(new Error(PDF_TOO_SLOW));
    }, timeLimitMs);
  });
  const reading = (async () => {
    const pdfjs = await pdfjsLoader();
    const data = new Uint8Array(await file.arrayBuffer());
    return readLines(pdfjs, data, (started) => {
      task = started;
      // Started after the limit passed: stop it at once.
      if (timedOut) started.destroy().catch(() => {});
    });
  })();
  try {
    return await Promise.race([reading, expired]);
  } catch (failure) {
    if (timedOut) {
      // Whatever the stopped reading does later is of no interest.
      reading.catch(() => {});
      Promise.resolve()
        .then(() => task?.destroy())
        .catch(() => {});
    }
    throw failure;
  } finally {
    clearTimeout(timer);
  }
}
