// @vitest-environment jsdom
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installErrorCapture } from './capture.js';
import { readLogEntries } from './store.js';

const consoleCalls = [];

beforeAll(() => {
  // The console's own output still runs after the capture; collect it here.
  window.console.error = (...args) => consoleCalls.push(args);
  installErrorCapture(window);
  installErrorCapture(window); // a second install must not log twice
});

beforeEach(() => {
  localStorage.clear();
  consoleCalls.length = 0;
});

function rejection(reason) {
  const event = new Event('unhandledrejection');
  event.reason = reason;
  return event;
}

describe('uncaught window errors', () => {
  it.each([
    ['without message or place', {}, 'Uncaught window error', ''],
    ['with file, line and column', { message: 'x is not defined', filename: 'app.js', lineno: 12, colno: 5 }, 'x is not defined', 'app.js:12:5'],
    ['with file and line only', { message: 'boom', filename: 'app.js', lineno: 3 }, 'boom', 'app.js:3'],
  ])('are logged %s', (_name, init, message, detail) => {
    window.dispatchEvent(new ErrorEvent('error', init));
    expect(readLogEntries()).toEqual([expect.objectContaining({ level: 'error', source: 'window', message, detail })]);
  });
});

describe('unhandled rejections', () => {
  const error = new Error('lost');
  it.each([
    ['no reason', undefined, 'undefined'],
    ['null', null, 'null'],
    ['a text', 'plain', 'plain'],
    ['an object', { a: 1 }, '{"a":1}'],
    ['an error', error, `lost\n${error.stack}`],
  ])('are logged with %s as the detail', (_name, reason, detail) => {
    window.dispatchEvent(rejection(reason));
    expect(readLogEntries()).toEqual([
      expect.objectContaining({ level: 'error', source: 'promise', message: 'Unhandled promise rejection', detail }),
    ]);
  });
});

describe('console error output', () => {
  it('logs the joined arguments, then still writes to the console', () => {
    const error = new Error('bad thing');
    console.error('Saving failed:', error, { id: 3 }, undefined);
    const [entry] = readLogEntries();
    expect(entry).toMatchObject({
      level: 'error',
      source: 'console',
      message: 'Saving failed: bad thing {"id":3} undefined',
      detail: 'Saving failed:\n{}\n{"id":3}',
    });
    expect(consoleCalls).toEqual([['Saving failed:', error, { id: 3 }, undefined]]);
  });

  it('leaves the detail out when no argument has a text', () => {
    console.error(undefined, null);
    const [entry] = readLogEntries();
    expect(entry.message).toBe('undefined null');
    expect(entry).not.toHaveProperty('detail');
  });
});
