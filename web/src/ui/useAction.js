// The one way a screen runs an action against the back end: both boxes
// cleared, busy while it runs, then the status text or the failure (logged
// under the screen's source tag and shown in the red box). Typed input is the
// screen's own and is never touched here, so a failure keeps it.
//
// An answer reaches the screen only if what it answers is still what the
// screen shows: `shows` is the key of that (a client id, the inputs), and a
// run `for` another key is dropped when it ends (a failure is still logged).
// A run is not replaced by a read the screen asks for meanwhile: the runner's
// requests are a kind of their own.
import { useCallback, useMemo, useRef, useState } from 'react';
import { errorText } from '../bridge/bridge.js';
import { logError } from '../errorLog/store.js';
import { createAnswerGate } from './answerGate.js';

const RUN = 'run';

// For answers that arrive outside the runner (a list read on choosing a
// client, a validation): ask(key) before the call, holds(request) after it.
// ask(key, kind) names another kind of request than a read.
export function useAnswerGate(shows) {
  const shown = useRef(shows);
  shown.current = shows;
  const [gate] = useState(createAnswerGate);
  return useMemo(
    () => ({ ask: (key, kind) => gate.ask(key, kind), holds: (request) => gate.holds(request, shown.current) }),
    [gate],
  );
}

export function useAction(sourceTag, shows) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [status, setStatus] = useState('');
  // A ref as well as the state: two clicks in one frame both see busy false.
  const running = useRef(false);
  const quietFailureLogged = useRef(false);
  const gate = useAnswerGate(shows);

  // A failure outside run (a list loaded on opening): logged and shown.
  const report = useCallback(
    (failure) => {
      logError(sourceTag, failure);
      setError(errorText(failure));
    },
    [sourceTag],
  );

  // Both boxes emptied, as when the screen moves on to something else.
  const clear = useCallback(() => {
    setError('');
    setStatus('');
  }, []);

  // A refusal the screen decides itself, before any call: shown, not logged.
  const refuse = useCallback((text) => {
    setStatus('');
    setError(text);
  }, []);

  // call: () => Promise of the answer. statusText: a text, or a function of
  // the answer giving one (nothing shown when it gives none). refresh: run
  // after a success, still busy; its failure is reported like the action's.
  // for: the key of what the call answers (see `shows`); apply: given the
  // answer while it is still current, before the status and the refresh.
  // Answers { ok: true, value } or { ok: false, error }; a call made while
  // another runs is not started and answers { ok: false, skipped: true }; an
  // answer for a key no longer shown answers { ok: false, stale: true }.
  const run = useCallback(
    async (call, statusText, options = {}) => {
      const { refresh, apply } = options;
      if (running.current) return { ok: false, skipped: true };
      running.current = true;
      const request = Object.hasOwn(options, 'for') ? gate.ask(options.for, RUN) : null;
      const current = () => request === null || gate.holds(request);
      setError('');
      setStatus('');
      setBusy(true);
      try {
        let value;
        try {
          value = await call();
        } catch (failure) {
          if (!current()) {
            logError(sourceTag, failure);
            return { ok: false, stale: true, error: failure };
          }
          report(failure);
          return { ok: false, error: failure };
        }
        if (!current()) return { ok: false, stale: true };
        if (apply) apply(value);
        const text = typeof statusText === 'function' ? statusText(value) : statusText;
        if (text) setStatus(text);
        if (refresh) {
          try {
            await refresh(value);
          } catch (failure) {
            report(failure);
          }
        }
        return { ok: true, value };
      } finally {
        running.current = false;
        setBusy(false);
      }
    },
    [report, gate, sourceTag],
  );

  // A refresh the screen repeats on its own (a timer, the window's focus):
  // no busy flag and no boxes; a failure is hidden and logged only the first
  // time in a row, so a back end that stays down does not flood the log.
  const refreshQuietly = useCallback(
    async (call) => {
      try {
        const value = await call();
        quietFailureLogged.current = false;
        return { ok: true, value };
      } catch (failure) {
        if (!quietFailureLogged.current) logError(sourceTag, failure);
        quietFailureLogged.current = true;
        return { ok: false, error: failure };
      }
    },
    [sourceTag],
  );

  return useMemo(
    () => ({ busy, error, status, run, report, refuse, clear, refreshQuietly, ask: gate.ask, holds: gate.holds }),
    [busy, error, status, run, report, refuse, clear, refreshQuietly, gate],
  );
}
