// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import {
  ERROR_LOG_KEY,
  MAX_LOG_ENTRIES,
  appendLogEntry,
  clearErrorLog,
  countLogErrors,
  exportErrorLogJson,
  logError,
  readLogEntries,
} from './store.js';
import { errorLogFileName } from './saving.js';

const ISO_UTC_MS = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

beforeEach(() => localStorage.clear());

describe('stored log', () => {
  it('appends entries oldest first with a UTC time stamp, keys in their written order', () => {
    appendLogEntry({ level: 'error', source: 'login', message: 'first', detail: 'why' });
    appendLogEntry({ level: 'info', source: 'export', message: 'second' });
    const entries = readLogEntries();
    expect(entries.map((e) => e.message)).toEqual(['first', 'second']);
    expect(Object.keys(entries[0])).toEqual(['level', 'source', 'message', 'detail', 'ts']);
    expect(Object.keys(entries[1])).toEqual(['level', 'source', 'message', 'ts']);
    expect(entries[0].ts).toMatch(ISO_UTC_MS);
  });

  it('keeps the newest 500 entries', () => {
    const full = Array.from({ length: MAX_LOG_ENTRIES }, (_, i) => ({
      level: 'error', source: 'window', message: `#${i + 1}`, ts: '2026-01-15T08:30:00.000Z',
    }));
    localStorage.setItem(ERROR_LOG_KEY, JSON.stringify(full));
    appendLogEntry({ level: 'error', source: 'window', message: '#501' });
    const entries = readLogEntries();
    expect(entries).toHaveLength(MAX_LOG_ENTRIES);
    expect(entries[0].message).toBe('#2');
    expect(entries.at(-1).message).toBe('#501');
  });

  it.each([
    ['not JSON', '{oops'],
    ['a JSON object', '{"entries":[]}'],
    ['a JSON text', '"hello"'],
    ['JSON null', 'null'],
  ])('reads a stored value that is %s as empty, and the next entry replaces it', (_name, raw) => {
    localStorage.setItem(ERROR_LOG_KEY, raw);
    expect(readLogEntries()).toEqual([]);
    appendLogEntry({ level: 'error', source: 'login', message: 'after' });
    expect(readLogEntries().map((e) => e.message)).toEqual(['after']);
  });

  it('never raises when the storage is full, and keeps what was stored', () => {
    appendLogEntry({ level: 'error', source: 'login', message: 'kept' });
    expect(() => appendLogEntry({ level: 'error', source: 'upload', message: 'x'.repeat(6_000_000) })).not.toThrow();
    expect(readLogEntries().map((e) => e.message)).toEqual(['kept']);
  });

  it('counts error entries and clears the log', () => {
    appendLogEntry({ level: 'error', source: 'login', message: 'a' });
    appendLogEntry({ level: 'info', source: 'export', message: 'b' });
    appendLogEntry({ level: 'error', source: 'console', message: 'c' });
    expect(countLogErrors()).toBe(2);
    clearErrorLog();
    expect(localStorage.getItem(ERROR_LOG_KEY)).toBeNull();
    expect(countLogErrors()).toBe(0);
    expect(() => clearErrorLog()).not.toThrow();
  });
});

describe('logError', () => {
  const cyclic = {};
  cyclic.self = cyclic;

  it.each([
    ['a back-end error text', 'invalid username or password', 'invalid username or password'],
    ['an object', { code: 7, why: 'x' }, '{"code":7,"why":"x"}'],
    ['a number', 42, '42'],
    ['null', null, 'null'],
    ['undefined', undefined, 'undefined'],
    ['an object JSON cannot write', cyclic, '[object Object]'],
  ])('records %s as its text without a detail', (_name, value, message) => {
    logError('login', value);
    const [entry] = readLogEntries();
    expect(entry).toMatchObject({ level: 'error', source: 'login', message });
    expect(entry).not.toHaveProperty('detail');
  });

  it('records an Error with its message and its stack as the detail', () => {
    const error = new Error('disk full');
    logError('upload', error);
    const [entry] = readLogEntries();
    expect(entry).toMatchObject({ level: 'error', source: 'upload', message: 'disk full', detail: error.stack });
  });
});

describe('export document', () => {
  it('writes an empty log as {app, exportedAt, entries: []} with two-space indentation', () => {
    const text = exportErrorLogJson(new Date('2026-01-15T08:30:00Z'));
    expect(text).toBe('{\n  "app": "Orvelline Modular",\n  "exportedAt": "2026-01-15T08:30:00.000Z",\n  "entries": []\n}');
  });

  it('carries the stored entries oldest first', () => {
    appendLogEntry({ level: 'error', source: 'login', message: 'one' });
    appendLogEntry({ level: 'error', source: 'login', message: 'two' });
    const parsed = JSON.parse(exportErrorLogJson());
    expect(Object.keys(parsed)).toEqual(['app', 'exportedAt', 'entries']);
    expect(parsed.exportedAt).toMatch(ISO_UTC_MS);
    expect(parsed.entries.map((e) => e.message)).toEqual(['one', 'two']);
  });

  it.each([
    ['2026-01-15T08:30:00.000Z', 'orvelline-errorlog-2026-01-15.json'],
    ['2026-01-15T23:30:00-05:00', 'orvelline-errorlog-2026-01-16.json'],
  ])('names the download at %s by the UTC date', (when, name) => {
    expect(errorLogFileName(new Date(when))).toBe(name);
  });
});
