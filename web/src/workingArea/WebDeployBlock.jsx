import { useRef, useState } from 'react';
import { exportWebBuild } from '../api/files.js';
import { errorText, openSavedPath } from '../bridge/bridge.js';
import { appendLogEntry } from '../errorLog/store.js';
import { SECONDARY_BUTTON } from '../ui/styles.js';

// The sidebar block that copies the prebuilt web build (a folder with an
// index.html) to a folder the user picks, records the outcome in the error
// log and opens the copy. The shown path is the last export that succeeded:
// a later failure shows its text beside it and keeps it.
export default function WebDeployBlock() {
  const [busy, setBusy] = useState(false);
  const [exportedPath, setExportedPath] = useState('');
  const [error, setError] = useState('');
  // A ref as well as the state: two clicks in one frame both see busy false.
  const running = useRef(false);

  const exportBuild = async () => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setError('');
    try {
      const path = await exportWebBuild();
      setExportedPath(path);
      appendLogEntry({ level: 'info', source: 'export', message: `Web build exported to ${path}` });
      await openSavedPath(path);
    } catch (failure) {
      const text = errorText(failure);
      setError(text);
      appendLogEntry({ level: 'error', source: 'export', message: 'Web build export failed', detail: text });
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  return (
    <section aria-labelledby="web-deploy-heading" className="flex flex-col gap-2">
      <h2 id="web-deploy-heading" className="text-xs font-semibold tracking-wider text-slate-500 uppercase">
        Web deploy
      </h2>
      <button type="button" onClick={exportBuild} disabled={busy} className={SECONDARY_BUTTON}>
        {busy ? 'Exporting…' : 'Export web build (index.html)'}
      </button>
      {exportedPath && (
        <p data-testid="web-deploy-path" className="text-xs break-all text-emerald-700">
          Exported: {exportedPath}
        </p>
      )}
      {error && (
        <p role="alert" className="text-xs break-words text-red-700">
          {error}
        </p>
      )}
    </section>
  );
}
