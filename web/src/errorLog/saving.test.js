// @vitest-environment jsdom
import { afterEach, expect, it, vi } from 'vitest';

afterEach(() => {
  delete window.__ORVELLINE__;
  localStorage.clear();
  vi.resetModules();
});

// The bridge picks its transport when it loads, so the window bridge is put in
// place first and the modules are loaded afresh.
async function loadWithWindowBridge(invoke) {
  window.__ORVELLINE__ = { transport: 'webkit', invoke };
  const saving = await import('./saving.js');
  const store = await import('./store.js');
  return { ...saving, ...store };
}

it('saves the export document through save_error_log and answers the saved path', async () => {
  const calls = [];
  const { appendLogEntry, saveErrorLogFile } = await loadWithWindowBridge(async (cmd, args) => {
    calls.push([cmd, args]);
    return '/data/orvelline_modular/logs/errorlog-20260115-083000.json';
  });
  appendLogEntry({ level: 'error', source: 'login', message: 'invalid username or password' });

  expect(await saveErrorLogFile()).toBe('/data/orvelline_modular/logs/errorlog-20260115-083000.json');
  expect(calls).toHaveLength(1);
  const [cmd, args] = calls[0];
  expect(cmd).toBe('save_error_log');
  expect(Object.keys(args)).toEqual(['payload']);
  const document = JSON.parse(args.payload);
  expect(document.app).toBe('Orvelline Modular');
  expect(document.entries.map((e) => e.message)).toEqual(['invalid username or password']);
  expect(args.payload).toContain('\n  "entries": [\n');
});

it('passes the back end failure text on unchanged', async () => {
  const { saveErrorLogFile } = await loadWithWindowBridge(() =>
    Promise.reject(new Error('failed to write error log: Permission denied')));
  await expect(saveErrorLogFile()).rejects.toBe('failed to write error log: Permission denied');
});
