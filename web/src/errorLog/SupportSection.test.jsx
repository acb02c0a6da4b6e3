// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { button, render, unmountAll, userAction } from '../testing/render.js';
import { ERROR_LOG_KEY, appendLogEntry, readLogEntries } from './store.js';

// The section saves through the program's window bridge; this host answers as
// the back end would. It must exist before the bridge module loads.
const hostCalls = [];
let hostAnswer;
window.__ORVELLINE__ = {
  invoke: async (cmd, args) => {
    hostCalls.push([cmd, args]);
    return hostAnswer();
  },
};
const { default: SupportSection } = await import('./SupportSection.jsx');

const SAVED_PATH = '/home/u/.local/share/orvelline_modular/logs/errorlog-20260115-083000.json';

beforeEach(() => {
  localStorage.clear();
  hostCalls.length = 0;
  hostAnswer = async () => SAVED_PATH;
});
afterEach(unmountAll);

const badge = (root) => root.querySelector('[data-tone]');
const listed = (root) => [...root.querySelectorAll('li')];
const statusLine = (root) => root.querySelector('[role="status"]');
const errorLine = (root) => root.querySelector('[role="alert"]');

describe('support section', () => {
  it('shows an empty log with an emerald badge, the empty text and Clear disabled', async () => {
    const root = await render(<SupportSection />);
    expect(root.querySelector('h3').textContent).toBe('Support & error log');
    expect(root.textContent).toContain(
      'Errors from every screen are captured here (uploads, parsing, IPC, dashboards). Save or copy the report and send it with your feedback.',
    );
    expect(badge(root).textContent).toBe('0 entries');
    expect(badge(root).dataset.tone).toBe('clear');
    expect(root.textContent).toContain('No logged entries yet.');
    expect(button(root, 'Clear').disabled).toBe(true);
  });

  it.each([
    ['info entries only', ['info', 'info'], 'warning'],
    ['any error entry', ['info', 'error', 'info'], 'error'],
  ])('colours the badge for %s', async (_name, levels, tone) => {
    for (const level of levels) appendLogEntry({ level, source: 'export', message: level });
    const root = await render(<SupportSection />);
    expect(badge(root).textContent).toBe(`${levels.length} entries`);
    expect(badge(root).dataset.tone).toBe(tone);
  });

  it('lists entries newest first, errors on red, the detail in its own block', async () => {
    appendLogEntry({ level: 'info', source: 'export', message: 'exported' });
    appendLogEntry({ level: 'error', source: 'login', message: 'invalid username or password', detail: 'at signIn' });
    const root = await render(<SupportSection />);
    const [newest, oldest] = listed(root);
    const newestTs = readLogEntries()[1].ts;
    expect(newest.textContent).toContain(`${newestTs} · login`);
    expect(newest.querySelector('p').textContent).toBe('invalid username or password');
    expect(newest.querySelector('pre').textContent).toBe('at signIn');
    expect(newest.className).toContain('bg-red-50');
    expect(oldest.querySelector('p').textContent).toBe('exported');
    expect(oldest.querySelector('pre')).toBeNull();
    expect(oldest.className).toContain('bg-slate-50');
  });

  it('shows markup and damaged entries as plain text', async () => {
    const markup = '<img src=x onerror="window.__injected=1"><b>bold</b>';
    localStorage.setItem(ERROR_LOG_KEY, JSON.stringify([
      { level: 'error', source: markup, message: markup, detail: markup, ts: markup },
      { level: 'error', message: { nested: true }, detail: 42 },
      null,
      'just a text',
    ]));
    const root = await render(<SupportSection />);
    expect(badge(root).textContent).toBe('4 entries');
    expect(root.querySelector('img, b')).toBeNull();
    const items = listed(root);
    expect(items[3].querySelector('p').textContent).toBe(markup);
    expect(items[2].querySelector('p').textContent).toBe('{"nested":true}');
    expect(items[2].querySelector('pre').textContent).toBe('42');
    expect(window.__injected).toBeUndefined();
  });

  it('saves through save_error_log and shows the saved path in the status line', async () => {
    appendLogEntry({ level: 'error', source: 'login', message: 'invalid username or password' });
    let finish;
    hostAnswer = () => new Promise((resolve) => { finish = () => resolve(SAVED_PATH); });
    const root = await render(<SupportSection />);

    await userAction(() => button(root, 'Save error log file').click());
    expect(button(root, 'Save error log file').disabled).toBe(true);
    await userAction(() => finish());

    expect(statusLine(root).textContent).toBe(`Saved: ${SAVED_PATH}`);
    expect(errorLine(root)).toBeNull();
    expect(button(root, 'Save error log file').disabled).toBe(false);
    const [[cmd, args]] = hostCalls;
    expect(cmd).toBe('save_error_log');
    const saved = JSON.parse(args.payload);
    expect(saved.app).toBe('Orvelline Modular');
    expect(saved.entries).toEqual(readLogEntries());
  });

  it('shows a failed save as an error in place of the status line', async () => {
    const root = await render(<SupportSection />);
    await userAction(() => button(root, 'Save error log file').click());
    expect(statusLine(root).textContent).toMatch(/^Saved: /);

    hostAnswer = () => Promise.reject(new Error('failed to create logs folder: Permission denied'));
    await userAction(() => button(root, 'Save error log file').click());
    expect(errorLine(root).textContent).toBe('failed to create logs folder: Permission denied');
    expect(statusLine(root)).toBeNull();
  });

  it('copies the export document, and a refused clipboard leaves the button as it was', async () => {
    appendLogEntry({ level: 'error', source: 'login', message: 'copied' });
    const written = [];
    let refuse = true;
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: { writeText: async (text) => { if (refuse) throw new Error('denied'); written.push(text); } },
    });
    const root = await render(<SupportSection />);

    await userAction(() => button(root, 'Copy report').click());
    expect(button(root, 'Copy report')).toBeTruthy();

    refuse = false;
    await userAction(() => button(root, 'Copy report').click());
    expect(button(root, '✓ Copied')).toBeTruthy();
    expect(JSON.parse(written[0]).entries.map((e) => e.message)).toEqual(['copied']);
  });

  it('clears the log, the status line and the copy mark, and reads the list again', async () => {
    appendLogEntry({ level: 'error', source: 'login', message: 'gone soon' });
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { writeText: async () => {} } });
    const root = await render(<SupportSection />);
    await userAction(() => button(root, 'Save error log file').click());
    await userAction(() => button(root, 'Copy report').click());

    await userAction(() => button(root, 'Clear').click());
    expect(localStorage.getItem(ERROR_LOG_KEY)).toBeNull();
    expect(listed(root)).toHaveLength(0);
    expect(root.textContent).toContain('No logged entries yet.');
    expect(badge(root).textContent).toBe('0 entries');
    expect(statusLine(root)).toBeNull();
    expect(button(root, 'Copy report')).toBeTruthy();
    expect(button(root, 'Clear').disabled).toBe(true);
  });
});
