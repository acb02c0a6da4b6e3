import { useState } from 'react';
import { ErrorBox, StatusBox } from '../ui/Notices.jsx';
import LogBadge, { logTone } from './LogBadge.jsx';
import { clearErrorLog, exportErrorLogJson, readLogEntries, textForm } from './store.js';
import { useLogSaving } from './useLogSaving.js';

const NOTE =
  'Errors from every screen are captured here (uploads, parsing, IPC, dashboards). Save or copy the report and send it with your feedback.';

const BUTTON_CLASS =
  'rounded-lg border border-slate-300 px-3 py-1.5 text-sm font-medium text-slate-700 hover:bg-slate-100 disabled:cursor-not-allowed disabled:opacity-50';

// Stored entries may be anything another page version or a damaged storage
// left behind; each field is shown as plain text and never breaks the list.
function field(value) {
  return value === undefined || value === null ? '' : textForm(value);
}

function isErrorEntry(entry) {
  return entry?.level === 'error';
}

function LogEntry({ entry }) {
  const detail = field(entry?.detail);
  const ground = isErrorEntry(entry) ? 'border-red-200 bg-red-50' : 'border-slate-200 bg-slate-50';
  return (
    <li className={`rounded-lg border p-3 text-sm ${ground}`}>
      <div className="flex flex-wrap items-center gap-2 text-xs text-slate-500">
        <span className="rounded bg-white px-1.5 py-0.5 font-semibold text-slate-700 uppercase">{field(entry?.level)}</span>
        <span>
          {field(entry?.ts)} · {field(entry?.source)}
        </span>
      </div>
      <p className="mt-1 break-words text-slate-800">{field(entry?.message)}</p>
      {detail && (
        <pre className="mt-2 max-h-40 overflow-auto rounded bg-white/70 p-2 text-xs whitespace-pre-wrap text-slate-600">
          {detail}
        </pre>
      )}
    </li>
  );
}

// The help drawer's view of the error log: save it through the back end, copy
// it, clear it, and read it newest first. The list is read when the section
// opens and after "Clear".
export default function SupportSection() {
  const [entries, setEntries] = useState(readLogEntries);
  const logSave = useLogSaving();
  const [copied, setCopied] = useState(false);

  const errorCount = entries.filter(isErrorEntry).length;

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(exportErrorLogJson());
      setCopied(true);
    } catch {
      // A refused or missing clipboard leaves the button as it was.
    }
  };

  const clear = () => {
    clearErrorLog();
    logSave.reset();
    setCopied(false);
    setEntries(readLogEntries());
  };

  return (
    <section className="rounded-xl border border-slate-200 bg-white p-5">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h3 className="text-lg font-semibold text-navy">Support & error log</h3>
        <LogBadge tone={logTone(entries.length, errorCount)}>{entries.length} entries</LogBadge>
      </div>
      <p className="mt-2 text-sm text-slate-600">{NOTE}</p>

      <div className="mt-4 flex flex-wrap gap-2">
        <button
          type="button"
          onClick={() => logSave.save()}
          disabled={logSave.saving}
          className="rounded-lg bg-primary px-3 py-1.5 text-sm font-semibold text-white hover:bg-primary-hover disabled:cursor-not-allowed disabled:opacity-50"
        >
          Save error log file
        </button>
        <button type="button" onClick={copy} className={BUTTON_CLASS}>
          {copied ? '✓ Copied' : 'Copy report'}
        </button>
        <button type="button" onClick={clear} disabled={entries.length === 0} className={BUTTON_CLASS}>
          Clear
        </button>
      </div>

      <div className="mt-3 flex flex-col gap-2">
        <StatusBox text={logSave.status} />
        <ErrorBox text={logSave.error} />
      </div>

      {entries.length === 0 ? (
        <p className="mt-4 text-sm text-slate-500">No logged entries yet.</p>
      ) : (
        <ol aria-label="Logged entries" className="mt-4 flex flex-col gap-2">
          {entries
            .map((entry, index) => <LogEntry key={index} entry={entry} />)
            .reverse()}
        </ol>
      )}
    </section>
  );
}
