// Getting the error log out of the program: saved by the back end into its
// logs folder, or downloaded as a file when the page runs in a browser.
import { saveErrorLog } from '../api/logs.js';
import { exportErrorLogJson } from './store.js';

// Answers the full path of the saved file.
export function saveErrorLogFile() {
  return saveErrorLog(exportErrorLogJson());
}

export function errorLogFileName(now = new Date()) {
  return `orvelline-errorlog-${now.toISOString().slice(0, 10)}.json`;
}

export function downloadErrorLog() {
  const blob = new Blob([exportErrorLogJson()], { type: 'application/json' });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = errorLogFileName();
  document.body.appendChild(link);
  link.click();
  link.remove();
  // Revoke later: the download may still be reading the object URL.
  setTimeout(() => URL.revokeObjectURL(url), 0);
}
