import { afterEach, describe, expect, test, vi } from 'vitest';
import { readIngestFile } from '../workingArea/ingestFiles.js';
import { PDF_TIME_LIMIT_MS, PDF_TOO_SLOW, extractPdfText } from './pdfText.js';

const never = () => new Promise(() => {});
const file = (name) => ({ name, arrayBuffer: async () => new ArrayBuffer(8) });

// pdf.js as far as extraction uses it, stuck at the step given.
function stuckPdfjs(step) {
  const task = {
    destroy: vi.fn(async () => {}),
    promise: step === 'open' ? never() : Promise.resolve({ numPages: 2, getPage: never }),
  };
  return { task, pdfjs: { getDocument: vi.fn(() => task) } };
}

describe('a PDF that pdf.js never finishes', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  test.each(['open', 'page'])('stuck at the %s is stopped after a minute, as a spreadsheet is', async (step) => {
    vi.useFakeTimers();
    const { task, pdfjs } = stuckPdfjs(step);
    const reading = extractPdfText(file('stuck.pdf'), { pdfjsLoader: async () => pdfjs });
    const outcome = expect(reading).rejects.toThrow(PDF_TOO_SLOW);
    await vi.advanceTimersByTimeAsync(59_999);
    expect(task.destroy).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await outcome;
    expect(task.destroy).toHaveBeenCalledOnce();
  });

  test('is listed as a failed file with the reason, and logged', async () => {
    vi.useFakeTimers();
    const { pdfjs } = stuckPdfjs('open');
    const logEntry = vi.fn();
    const entry = readIngestFile(file('stuck.pdf'), {
      extractPdfText: (picked) => extractPdfText(picked, { pdfjsLoader: async () => pdfjs }),
      readSpreadsheet: vi.fn(),
      logEntry,
    });
    await vi.advanceTimersByTimeAsync(PDF_TIME_LIMIT_MS);
    expect(await entry).toMatchObject({ name: 'stuck.pdf', kind: 'pdf', error: PDF_TOO_SLOW });
    expect(logEntry).toHaveBeenCalledWith({ level: 'error', source: 'upload', message: 'Ingest failed — stuck.pdf', detail: PDF_TOO_SLOW });
  });
});
