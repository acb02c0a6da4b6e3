// The application's one error log, kept in the web view's local storage as a
// JSON array of entries, oldest first. Logging must never become a failure of
// its own, so every storage problem is swallowed here.

export const ERROR_LOG_KEY = 'orvelline.errorlog';
export const MAX_LOG_ENTRIES = 500;
export const EXPORT_APP_NAME = 'Orvelline Modular';

// Reading localStorage itself can throw (storage disabled, opaque origins).
function storage() {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

// Views that follow the log itself (not counts read once) listen here. They
// are told after the current task, never while something is rendering: the
// console capture may append an entry in the middle of any render.
const listeners = new Set();
let notifying = false;

function logChanged() {
  if (notifying || listeners.size === 0) return;
  notifying = true;
  queueMicrotask(() => {
    notifying = false;
    for (const listener of [...listeners]) listener();
  });
}

// Answers the function that stops listening.
export function subscribeErrorLog(listener) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function readLogEntries() {
  try {
    const raw = storage()?.getItem(ERROR_LOG_KEY);
    if (raw == null) return [];
    const parsed = JSON.parse(raw);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

// entry: { level, source, message, detail? }; the time is added here.
export function appendLogEntry(entry) {
  try {
    const entries = readLogEntries();
    entries.push({ ...entry, ts: new Date().toISOString() });
    const kept = entries.slice(-MAX_LOG_ENTRIES);
    storage()?.setItem(ERROR_LOG_KEY, JSON.stringify(kept));
  } catch {
    // A full or unavailable storage loses this entry, nothing else.
  }
  logChanged();
}

export function clearErrorLog() {
  try {
    storage()?.removeItem(ERROR_LOG_KEY);
  } catch {
    // Nothing to do: the log simply stays.
  }
  logChanged();
}

export function countLogErrors() {
  return readLogEntries().filter((entry) => entry?.level === 'error').length;
}

// A value's text for the log: texts unchanged, everything else as JSON, or its
// plain text form when JSON cannot express it (undefined, functions, cycles).
export function textForm(value) {
  if (typeof value === 'string') return value;
  try {
    const json = JSON.stringify(value);
    if (json !== undefined) return json;
  } catch {
    // falls through to the plain text form
  }
  return String(value);
}

// Records a failure a screen caught. source is the screen's tag ("login", ...).
export function logError(source, error) {
  const isError = error instanceof Error;
  const entry = {
    level: 'error',
    source,
    message: isError ? error.message : textForm(error),
  };
  if (isError && error.stack) entry.detail = error.stack;
  appendLogEntry(entry);
}

// The export document: {app, exportedAt, entries} with two-space indentation.
export function exportErrorLogJson(now = new Date()) {
  return JSON.stringify(
    { app: EXPORT_APP_NAME, exportedAt: now.toISOString(), entries: readLogEntries() },
    null,
    2,
  );
}
