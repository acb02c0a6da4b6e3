// Reads a spreadsheet file of step 1 into ledger rows or roster names in a
// worker of its own. SheetJS 0.18.5 (the last release on npm) has known flaws with crafted
// files, so it never runs on the page: a file above the size cap is refused
// unread, and a worker that has not answered within a minute is ended.
import sheetWorkerUrl from '../workers/sheetWorker.js?worker&url';

export { SHEET_ROW_LIMIT, TOO_MANY_ROWS } from './sheetCells.js';

export const SHEET_SIZE_LIMIT = 25 * 1024 * 1024;
export const SHEET_TIME_LIMIT_MS = 60_000;
export const TOO_LARGE = 'This spreadsheet is larger than 25 MB and was not read. Export a shorter period or split the file.';
export const TOO_SLOW = 'Reading this spreadsheet took longer than 60 seconds and was stopped. Export a shorter period or split the file.';

export const isCsvName = (name) => /\.csv$/i.test(name);

const startWorker = () => new Worker(sheetWorkerUrl);

// Resolves with { employeeNames, result } (see readSpreadsheetRows); rejects
// with a text the Ingest screen shows against the file. The worker reads the
// file's bytes itself; the page only gathers the rows it sends.
export async function readSpreadsheet(file, { createWorker = startWorker, timeLimitMs = SHEET_TIME_LIMIT_MS } = {}) {
  if (file.size > SHEET_SIZE_LIMIT) throw new Error(TOO_LARGE);
  const worker = createWorker();
  return new Promise((resolve, reject) => {
    const records = [];
    const timer = setTimeout(() => finish(reject, new Error(TOO_SLOW)), timeLimitMs);
    function finish(settle, value) {
      clearTimeout(timer);
      worker.onmessage = null;
      worker.onerror = null;
      worker.terminate();
      settle(value);
    }
    worker.onmessage = ({ data: message }) => {
      if (message.type === 'records') {
        for (const record of message.records) records.push(record);
      } else if (message.type === 'done') {
        const { employeeNames, result } = message;
        finish(resolve, { employeeNames, result: result && { ...result, records } });
      } else {
        finish(reject, new Error(message.message));
      }
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      finish(reject, new Error(`The spreadsheet reader stopped: ${event.message ?? 'unknown error'}`));
    };
    worker.postMessage({ file, csv: isCsvName(file.name), name: file.name });
  });
}
