import { useSyncExternalStore } from 'react';
import { isDesktop } from '../bridge/bridge.js';
import { ErrorBox, StatusBox } from '../ui/Notices.jsx';
import LogBadge, { logTone } from './LogBadge.jsx';
import { downloadErrorLog } from './saving.js';
import { clearErrorLog, countLogErrors, readLogEntries, subscribeErrorLog } from './store.js';
import { useLogSaving } from './useLogSaving.js';

// The counts the working area's diagnostics show. The shell reads them when the
// application starts and keeps them, so they change only through this block's
// buttons, not at each new entry.
export function readDiagnosticsCounts() {
  return { entries: readLogEntries().length, errors: countLogErrors() };
}

const logIsEmpty = () => readLogEntries().length === 0;

const BUTTON_CLASS =
  'rounded-lg border border-slate-300 px-2.5 py-1 text-xs font-medium text-slate-700 hover:bg-slate-100 disabled:cursor-not-allowed disabled:opacity-50';

// counts: { entries, errors }, held by the shell; onCountsChange receives new ones.
// The buttons follow the log itself: an entry logged since the counts were
// read can be saved and cleared at once.
export default function DiagnosticsBlock({ counts, onCountsChange }) {
  const empty = useSyncExternalStore(subscribeErrorLog, logIsEmpty);
  const logSave = useLogSaving();
  const rereadCounts = () => onCountsChange(readDiagnosticsCounts());

  // In the program the back end saves the file and the block says where; a
  // browser has no back end, and its download shows where it went.
  const download = () => {
    if (isDesktop) {
      logSave.save(rereadCounts);
      return;
    }
    downloadErrorLog();
    rereadCounts();
  };

  const clear = () => {
    clearErrorLog();
    logSave.reset();
    onCountsChange({ entries: 0, errors: 0 });
  };

  return (
    <section aria-labelledby="diagnostics-heading" className="flex flex-col gap-2">
      <h2 id="diagnostics-heading" className="text-xs font-semibold tracking-wider text-slate-500 uppercase">
        Diagnostics
      </h2>
      <LogBadge tone={logTone(counts.entries, counts.errors)}>
        {counts.entries} logged · {counts.errors} errors
      </LogBadge>
      <div className="flex flex-wrap gap-2">
        <button type="button" onClick={download} disabled={empty || logSave.saving} className={BUTTON_CLASS}>
          Download error log
        </button>
        <button type="button" onClick={clear} disabled={empty} className={BUTTON_CLASS}>
          Clear
        </button>
      </div>
      <StatusBox text={logSave.status} />
      <ErrorBox text={logSave.error} />
    </section>
  );
}
