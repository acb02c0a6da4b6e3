// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { button, render, unmountAll, userAction } from '../testing/render.js';
import DiagnosticsBlock, { readDiagnosticsCounts } from './DiagnosticsBlock.jsx';
import { ERROR_LOG_KEY, appendLogEntry } from './store.js';

beforeEach(() => localStorage.clear());
afterEach(async () => {
  await unmountAll();
  vi.restoreAllMocks();
});

const badge = (root) => root.querySelector('[data-tone]');

describe('diagnostics block', () => {
  it.each([
    [{ entries: 0, errors: 0 }, '0 logged · 0 errors', 'clear'],
    [{ entries: 2, errors: 0 }, '2 logged · 0 errors', 'warning'],
    [{ entries: 3, errors: 1 }, '3 logged · 1 errors', 'error'],
  ])('shows %o as "%s" in the %s tone', async (counts, text, tone) => {
    const root = await render(<DiagnosticsBlock counts={counts} onCountsChange={() => {}} />);
    expect(root.querySelector('h2').textContent).toBe('Diagnostics');
    expect(badge(root).textContent).toBe(text);
    expect(badge(root).dataset.tone).toBe(tone);
  });

  it('enables its buttons by the log itself, not by the counts read at start', async () => {
    const root = await render(<DiagnosticsBlock counts={{ entries: 4, errors: 4 }} onCountsChange={() => {}} />);
    const disabled = () => [button(root, 'Download error log').disabled, button(root, 'Clear').disabled];
    expect(disabled()).toEqual([true, true]);

    await userAction(() => appendLogEntry({ level: 'error', source: 'upload', message: 'logged after start' }));
    expect(disabled()).toEqual([false, false]);
    expect(badge(root).textContent).toBe('4 logged · 4 errors');

    await userAction(() => button(root, 'Clear').click());
    expect(disabled()).toEqual([true, true]);
  });

  it('counts the stored entries and the errors among them', () => {
    appendLogEntry({ level: 'error', source: 'login', message: 'a' });
    appendLogEntry({ level: 'info', source: 'export', message: 'b' });
    expect(readDiagnosticsCounts()).toEqual({ entries: 2, errors: 1 });
  });

  it('downloads the log under its dated name, then reads the counts again', async () => {
    appendLogEntry({ level: 'error', source: 'login', message: 'a' });
    appendLogEntry({ level: 'info', source: 'export', message: 'b' });
    URL.createObjectURL = vi.fn(() => 'blob:orvelline-log');
    URL.revokeObjectURL = vi.fn();
    const clicked = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function record() {
      clicked.link = { download: this.download, href: this.href };
    });
    const changes = [];
    const root = await render(<DiagnosticsBlock counts={{ entries: 1, errors: 1 }} onCountsChange={(c) => changes.push(c)} />);

    await userAction(() => button(root, 'Download error log').click());
    expect(clicked.link).toEqual({
      download: `orvelline-errorlog-${new Date().toISOString().slice(0, 10)}.json`,
      href: 'blob:orvelline-log',
    });
    const blob = URL.createObjectURL.mock.calls[0][0];
    expect(blob.type).toBe('application/json');
    const text = await new Promise((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result);
      reader.readAsText(blob);
    });
    expect(JSON.parse(text).entries.map((e) => e.message)).toEqual(['a', 'b']);
    expect(changes).toEqual([{ entries: 2, errors: 1 }]);
  });

  it('clears the log and sets both counts to 0', async () => {
    appendLogEntry({ level: 'error', source: 'login', message: 'a' });
    const changes = [];
    const root = await render(<DiagnosticsBlock counts={{ entries: 1, errors: 1 }} onCountsChange={(c) => changes.push(c)} />);
    await userAction(() => button(root, 'Clear').click());
    expect(localStorage.getItem(ERROR_LOG_KEY)).toBeNull();
    expect(changes).toEqual([{ entries: 0, errors: 0 }]);
  });
});
