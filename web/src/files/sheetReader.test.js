import { fileURLToPath } from 'node:url';
import { Worker as ThreadWorker } from 'node:worker_threads';
import * as xlsx from 'xlsx/xlsx.mjs';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { toIsoDate } from '../engines/ledger/values.js';
import { farCellWorkbookBytes, inflatedWorkbookBytes, prototypeWritingWorkbook, workbookBytes } from '../testing/workbooks.js';
import { firstSheetRows } from './sheetCells.js';
import { SHEET_ROW_LIMIT, SHEET_SIZE_LIMIT, TOO_LARGE, TOO_MANY_ROWS, TOO_SLOW, readSpreadsheet } from './sheetReader.js';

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

// Worker threads start slowly on a busy machine, and the longest sheet takes
// a while to build there.
const THREAD_TIMEOUT = 60_000;

const LEDGER_ROWS = [
  ['ACME TRADING SDN BHD'],
  ['Date', 'Invoice No', 'Amount'],
  ['12/01/2026', 'INV-1', 10.5],
  ['13/01/2026', 'INV-2', 20],
];

describe('the extent read', () => {
  test('is the cells holding values, not a declared range of every cell a sheet can have', () => {
    const bytes = inflatedWorkbookBytes(LEDGER_ROWS);
    expect(xlsx.read(bytes, { type: 'array' }).Sheets.Ledger['!ref']).toBe('A1:XFD1048576');
    expect(firstSheetRows(xlsx, bytes, { csv: false })).toEqual([
      ['ACME TRADING SDN BHD', '', ''],
      ['Date', 'Invoice No', 'Amount'],
      ['12/01/2026', 'INV-1', 10.5],
      ['13/01/2026', 'INV-2', 20],
    ]);
  });

  test.each([
    ['holding empty texts only', [['Invoice', 'Amount'], ['INV-1', 5], ['', ''], ['', '']], 2],
    ['starting where the declared range starts', [['Invoice', 'Amount'], ['INV-1', 5]], 2],
  ])('ends at the last row with a value, the trailing rows %s left out', (_, rows, count) => {
    expect(firstSheetRows(xlsx, workbookBytes(rows), { csv: false })).toHaveLength(count);
  });

  test(`takes ${SHEET_ROW_LIMIT} rows and refuses one more before building any`, () => {
    const upTo = (last) => farCellWorkbookBytes([['Invoice', 'Amount']], `B${last}`, 'INV-9');
    expect(firstSheetRows(xlsx, upTo(SHEET_ROW_LIMIT), { csv: false })).toHaveLength(SHEET_ROW_LIMIT);
    expect(() => firstSheetRows(xlsx, upTo(SHEET_ROW_LIMIT + 1), { csv: false })).toThrow(TOO_MANY_ROWS);
  }, THREAD_TIMEOUT);
});

describe('readSpreadsheet', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  test('reads a ledger in a worker, which sends ledger rows in slices, and ends the worker', async () => {
    const rows = Array.from({ length: 2500 }, (_, i) => [`INV-${i}`, i]);
    const worker = threadWorker();
    const answer = await readSpreadsheet(fileOf('ledger.xlsx', workbookBytes([['Invoice', 'Amount'], ...rows])), {
      createWorker: () => worker,
    });
    expect(answer.employeeNames).toEqual([]);
    expect(answer.result).toMatchObject({ mappedColumns: { Invoice: 'invoice_num', Amount: 'amount_cents' }, totalRows: 2501 });
    expect(answer.result.records).toHaveLength(2500);
    expect(answer.result.records[2499]).toMatchObject({ invoice_num: 'INV-2499', amount_cents: 249900 });
    expect(worker.answers.filter(({ type }) => type === 'records')).toHaveLength(5);
    expect(worker.terminate).toHaveBeenCalledOnce();
  }, THREAD_TIMEOUT);

  test('a sheet declaring every cell reaches the page as its few rows', async () => {
    const worker = threadWorker();
    const answer = await readSpreadsheet(fileOf('inflated.xlsx', inflatedWorkbookBytes(LEDGER_ROWS)), {
      createWorker: () => worker,
    });
    expect(answer.result).toMatchObject({ totalRows: 4, companyHints: ['ACME TRADING SDN BHD'] });
    expect(answer.result.records.map((r) => [r.invoice_date, r.invoice_num, r.amount_cents])).toEqual([
      ['2026-01-12', 'INV-1', 1050], ['2026-01-13', 'INV-2', 2000],
    ]);
    expect(worker.answers.map(({ type }) => type)).toEqual(['records', 'done']);
  }, THREAD_TIMEOUT);

  test('a roster answers its names and no ledger', async () => {
    const worker = threadWorker();
    const answer = await readSpreadsheet(fileOf('kwsp.xlsx', workbookBytes([['Nama'], ['Ali'], ['ALI'], ['Siti']])), {
      createWorker: () => worker,
    });
    expect(answer).toEqual({ employeeNames: ['Ali', 'Siti'], result: null });
  }, THREAD_TIMEOUT);

  test('a workbook crafted to write into Object.prototype leaves the page\'s untouched', async () => {
    const crafted = prototypeWritingWorkbook();
    expect(await pollutesWhenReadPlainly(crafted)).toBe(true);
    const worker = threadWorker();
    const { result } = await readSpreadsheet(fileOf('crafted.xlsx', crafted), { createWorker: () => worker });
    expect(result.records).toEqual([expect.objectContaining({ invoice_num: 'INV-1', amount_cents: 500 })]);
    expect(worker.answers.at(-1)).toMatchObject({ type: 'done', threadPolluted: false });
    expect(Object.hasOwn(Object.prototype, 'c')).toBe(false);
    expect(result.records.every((record) => Object.getPrototypeOf(record) === Object.prototype)).toBe(true);
  }, THREAD_TIMEOUT);

  test.each([
    ['broken.xlsx', new Uint8Array([0x50, 0x4b, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9]), 'Unsupported ZIP encryption'],
    ['long.xlsx', farCellWorkbookBytes([['Invoice', 'Amount']], `A${SHEET_ROW_LIMIT + 1}`, 'INV-9'), TOO_MANY_ROWS],
  ])('%s rejects with the reader\'s text', async (name, bytes, text) => {
    const worker = threadWorker();
    await expect(readSpreadsheet(fileOf(name, bytes), { createWorker: () => worker })).rejects.toThrow(text);
    expect(worker.terminate).toHaveBeenCalledOnce();
  }, THREAD_TIMEOUT);

  test('a worker that does not answer within the limit is ended', async () => {
    vi.useFakeTimers();
    const silent = { postMessage: vi.fn(), terminate: vi.fn() };
    const reading = readSpreadsheet(fileOf('slow.xlsx', new Uint8Array(8)), { createWorker: () => silent });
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
    await expect(readSpreadsheet(file, { createWorker })).rejects.toThrow(TOO_LARGE);
    expect(file.arrayBuffer).not.toHaveBeenCalled();
    expect(createWorker).not.toHaveBeenCalled();
  });
});
