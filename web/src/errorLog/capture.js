// Catches what no screen caught: uncaught errors, unhandled rejections and
// every console.error call. Installed once, before the application mounts.
import { appendLogEntry, textForm } from './store.js';

let installed = false;

function windowErrorDetail(event) {
  let detail = event.filename ?? '';
  if (event.lineno) detail += `:${event.lineno}`;
  if (event.colno) detail += `:${event.colno}`;
  return detail;
}

function rejectionDetail(reason) {
  if (reason instanceof Error) {
    return reason.stack ? `${reason.message}\n${reason.stack}` : reason.message;
  }
  return textForm(reason);
}

function consoleEntry(args) {
  const message = args.map((arg) => (arg instanceof Error ? arg.message : textForm(arg))).join(' ');
  const parts = args.filter((arg) => arg !== undefined && arg !== null).map(textForm);
  const entry = { level: 'error', source: 'console', message };
  if (parts.length > 0) entry.detail = parts.join('\n');
  return entry;
}

export function installErrorCapture(win = window) {
  if (installed) return;
  installed = true;

  win.addEventListener('error', (event) => {
    appendLogEntry({
      level: 'error',
      source: 'window',
      message: event.message || 'Uncaught window error',
      detail: windowErrorDetail(event),
    });
  });

  win.addEventListener('unhandledrejection', (event) => {
    appendLogEntry({
      level: 'error',
      source: 'promise',
      message: 'Unhandled promise rejection',
      detail: rejectionDetail(event.reason),
    });
  });

  const original = win.console.error;
  win.console.error = (...args) => {
    appendLogEntry(consoleEntry(args));
    original.apply(win.console, args);
  };
}
