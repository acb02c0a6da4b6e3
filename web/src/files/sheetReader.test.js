import { fileURLToPath } from 'node:url';
import { Worker as ThreadWorker } from 'node:worker_threads';
import * as xlsx from 'xlsx/xlsx.mjs';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { toIsoDate } from '../engines/ledger/values.js';
import { prototypeWritingWorkbook, workbookBytes } from '../testing/workbooks.js';
import { firstSheetRows } from './sheetCells.js';
import { SHEET_SIZE_LIMIT, TOO_LARGE, TOO_SLOW, readSheetRows } from './sheetReader.js';

// A Web Worker made of a Node worker thread running the worker's code.
function threadWorker() {
  const thread = new ThreadWorker(new URL('../testing/sheetThread.mjs', import.meta.url));
  const worker = {
    answers: [],
    onmessage: null,
    onerror: null,
    postMessage: (message, transfer) => thread.postMessage(message, transfer),
    terminate: vi.fn(() => thread.terminate()),
  };
  thread.on('message', (data) => {
    worker.answers.push(data);
    worker.onmessage?.({ data });
  });
  thread.on('error', (error) => worker.onerror?.({ message: error.message }));
  return worker;
}

const fileOf = (name, bytes) => new File([bytes], name);

// Whether SheetJS, reading the bytes with its default options in a thread of
// its own, writes into that thread's Object.prototype.
function pollutesWhenReadPlainly(bytes) {
  const code = `
    const { parentPort, workerData } = require('node:worker_threads');
    const xlsx = require(workerData.library);
    xlsx.read(workerData.bytes, { type: 'array' });
    parentPort.postMessage(Object.hasOwn(Object.prototype, 'c'));`;
  const library = fileURLToPath(new URL('../../node_modules/xlsx/xlsx.js', import.meta.url));
  const thread = new ThreadWorker(code, { eval: true, workerData: { bytes, library } });
  return new Promise((resolve, reject) => {
    thread.once('message', (polluted) => thread.terminate().then(() => resolve(polluted)));
    thread.once('error', reject);
  });
}

describe('date cells', () => {
  const zone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = zone;
  });

  test.each(['Asia/Kuala_Lumpur', 'UTC', 'America/Los_Angeles'])('keep their calendar day in %s', (timeZone) => {
    process.env.TZ = timeZone;
    const bytes = workbookBytes([['Date'], [''], [''], ['']], { dateCells: [['A2', 46034], ['A3', 27546], ['A4', 45000.75]] });
    const rows = firstSheetRows(xlsx, bytes, { csv: false });
    expect(rows.slice(1).map(([cell]) => [cell instanceof Date, toIsoDate(cell)])).toEqual([
      [true, '2026-01-12'], [true, '1975-06-01'], [true, '2023-03-15'],
    ]);
  });
});

test('CSV cells arrive as the text they are', () => {
  const csv = 'Date,Invoice No,Amount\n05/06/2026,001,"1,500.00"\n';
  expect(firstSheetRows(xlsx, csv, { csv: true })).toEqual([
    ['Date', 'Invoice No', 'Amount'],
    ['05/06/2026', '001', '1,500.00'],
  ]);
});

// Worker threads start slowly on a busy machine.
const THREAD_TIMEOUT = 60_000;

describe('readSheetRows', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  test('reads a workbook in a worker and ends the worker', async () => {
    const rows = Array.from({ length: 2500 }, (_, i) => [`INV-${i}`, i]);
    const worker = threadWorker();
    const answer = await readSheetRows(fileOf('ledger.xlsx', workbookBytes([['Invoice', 'Amount'], ...rows])), {
      createWorker: () => worker,
    });
    expect(answer).toHaveLength(2501);
    expect(answer[2500]).toEqual(['INV-2499', 2499]);
    expect(worker.answers.filter(({ type }) => type === 'rows')).toHaveLength(3);
    expect(worker.terminate).toHaveBeenCalledOnce();
  }, THREAD_TIMEOUT);

  test('a workbook crafted to write into Object.prototype leaves the page\'s untouched', async () => {
    const crafted = prototypeWritingWorkbook();
    expect(await pollutesWhenReadPlainly(crafted)).toBe(true);
    const worker = threadWorker();
    const rows = await readSheetRows(fileOf('crafted.xlsx', crafted), { createWorker: () => worker });
    expect(rows.flat()).toEqual(expect.arrayContaining(['Invoice', 'Amount', 'INV-1', 5]));
    expect(worker.answers.at(-1)).toMatchObject({ type: 'done', threadPolluted: false });
    expect(Object.hasOwn(Object.prototype, 'c')).toBe(false);
    expect(rows.every((row) => Object.getPrototypeOf(row) === Array.prototype)).toBe(true);
  }, THREAD_TIMEOUT);

  test('an unreadable file rejects with the reader\'s text', async () => {
    const worker = threadWorker();
    await expect(readSheetRows(fileOf('broken.xlsx', new Uint8Array([0x50, 0x4b, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9])), {
      createWorker: () => worker,
    })).rejects.toThrow('Unsupported ZIP encryption');
    expect(worker.terminate).toHaveBeenCalledOnce();
  }, THREAD_TIMEOUT);

  test('a worker that does not answer within the limit is ended', async () => {
    vi.useFakeTimers();
    const silent = { postMessage: vi.fn(), terminate: vi.fn() };
    const reading = readSheetRows(fileOf('slow.xlsx', new Uint8Array(8)), { createWorker: () => silent });
    const outcome = expect(reading).rejects.toThrow(TOO_SLOW);
    await vi.advanceTimersByTimeAsync(59_999);
    expect(silent.terminate).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await outcome;
    expect(silent.terminate).toHaveBeenCalledOnce();
  });

  test('a file above the size cap is refused unread and starts no worker', async () => {
    const file = { name: 'huge.xlsx', size: SHEET_SIZE_LIMIT + 1, arrayBuffer: vi.fn(), text: vi.fn() };
    const createWorker = vi.fn();
    await expect(readSheetRows(file, { createWorker })).rejects.toThrow(TOO_LARGE);
    expect(file.arrayBuffer).not.toHaveBeenCalled();
    expect(createWorker).not.toHaveBeenCalled();
  });
});
