// The spreadsheet worker's code in a Node worker thread, for tests of the
// page-side reader. Each answer also says whether this thread's
// Object.prototype was touched while parsing.
import { parentPort } from 'node:worker_threads';
import * as xlsx from 'xlsx/xlsx.mjs';
import { serveSheetReads } from '../files/sheetCells.js';

const scope = {
  onmessage: null,
  postMessage(message) {
    parentPort.postMessage({ ...message, threadPolluted: Object.hasOwn(Object.prototype, 'c') });
  },
};
serveSheetReads(scope, xlsx);
parentPort.on('message', (data) => scope.onmessage({ data }));
