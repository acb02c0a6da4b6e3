import { useState } from 'react';
import { errorText } from '../bridge/bridge.js';
import { saveErrorLogFile } from './saving.js';

// Saving the log through the back end, as both log viewers do in the
// program: busy while the save runs, then "Saved: " and the file's path, or
// the failure's text (not logged: it concerns the log itself). `settled` runs
// after either outcome.
export function useLogSaving() {
  const [saving, setSaving] = useState(false);
  const [status, setStatus] = useState('');
  const [error, setError] = useState('');

  const reset = () => {
    setStatus('');
    setError('');
  };

  const save = async (settled = () => {}) => {
    reset();
    setSaving(true);
    try {
      setStatus(`Saved: ${await saveErrorLogFile()}`);
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setSaving(false);
      settled();
    }
  };

  return { saving, status, error, save, reset };
}
