import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { freezeFiscalLedger, initializeClientDatabase, saveValidatedBatch, validateMalaysianBatch } from '../../api/ledger.js';
import { errorText } from '../../bridge/bridge.js';
import { logError } from '../../errorLog/store.js';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../ui/styles.js';
import { useAnswerGate } from '../../ui/useAction.js';
import FigureHintCard from '../FigureHintCard.jsx';
import { applyFix, withEdit, withoutApplied, withoutEdits, withPush } from './grid.js';
import ReviewGrid from './ReviewGrid.jsx';
import {
  bannerText,
  confirmNotice,
  countdown,
  findingsByInvoice,
  flaggedFigures,
  formatRinggit,
  negativeAmountsError,
  severityCounts,
} from './reviewRules.js';

const SOURCE = 'review';
const NOT_VALIDATED = 'Save refused: the rows shown are not validated';
const TONES = {
  red: 'border-red-200 bg-red-50 text-red-800',
  amber: 'border-amber-200 bg-amber-50 text-amber-800',
  green: 'border-emerald-200 bg-emerald-50 text-emerald-800',
};
const SEVERITY_TEXT = { Critical: 'text-red-700', Warning: 'text-amber-700' };

function Chip({ children }) {
  return <span className="rounded-full bg-slate-100 px-2.5 py-0.5 text-xs font-medium text-slate-700">{children}</span>;
}

function Alert({ text }) {
  if (!text) return null;
  return (
    <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700 break-words">
      {text}
    </div>
  );
}

function Counter({ label, value, tone = 'text-slate-900' }) {
  return (
    <div className="rounded-lg border border-slate-200 px-3 py-2">
      <dt className="text-xs text-slate-500">{label}</dt>
      <dd className={`text-lg font-semibold ${tone}`}>{value}</dd>
    </div>
  );
}

// Step 3: the batch validated against the client profile, fixed row by row,
// saved into the company's ledger for the year and frozen for the auditor.
export default function ReviewStep({ profile, records, renderSidebar }) {
  const [rows, setRows] = useState(records);
  const [preview, setPreview] = useState(null);
  const [deadlines, setDeadlines] = useState(null);
  const [edits, setEdits] = useState(() => new Map());
  const [pushed, setPushed] = useState(() => new Set());
  const [focus, setFocus] = useState({ row: 0, column: 0 });
  const [validating, setValidating] = useState(false);
  const [busy, setBusy] = useState(false);
  const [bridgeError, setBridgeError] = useState('');
  const [persistError, setPersistError] = useState('');
  const [lastValidated, setLastValidated] = useState('');
  const [saveResult, setSaveResult] = useState(null);
  const [freezeResult, setFreezeResult] = useState(null);
  // The rows the shown preview answers; a save writes them only while they
  // are still the working batch.
  const [validatedRows, setValidatedRows] = useState(null);
  const [saveWaiting, setSaveWaiting] = useState(false);
  const validations = useAnswerGate(rows);
  const ledgerBusy = useRef(false);

  const company = profile.company_name;
  const year = (profile.fye_date ?? '').slice(0, 4);

  // Only the answer to the latest request for the rows shown counts: a fix
  // made while an earlier validation runs must not be overwritten by that
  // older answer. An answer clears only the edits its rows carry: a value
  // typed meanwhile, or in a row not fixed yet, waits for its own fix.
  const validate = useCallback(
    async (batch) => {
      const request = validations.ask(batch);
      setValidating(true);
      setBridgeError('');
      try {
        const answer = await validateMalaysianBatch(profile, batch);
        if (!validations.holds(request)) return;
        setPreview(answer.preview);
        setValidatedRows(batch);
        setPersistError((shown) => (shown.startsWith(NOT_VALIDATED) ? '' : shown));
        setDeadlines(answer.deadlines);
        setEdits((current) => withoutApplied(current, batch));
        setLastValidated(new Date().toLocaleTimeString());
      } catch (failure) {
        if (!validations.holds(request)) return;
        logError(SOURCE, failure);
        setBridgeError(`Bridge error: ${errorText(failure)}`);
      } finally {
        if (validations.holds(request)) setValidating(false);
      }
    },
    [profile, validations],
  );

  useEffect(() => {
    setRows(records);
    setEdits(new Map());
    setPushed(new Set());
    validate(records);
  }, [records, validate]);

  const findings = useMemo(() => findingsByInvoice(preview?.missing_fields ?? []), [preview]);
  const counts = severityCounts(preview?.missing_fields ?? []);
  const companyFindings = findings.get('') ?? [];

  const fixRow = (index) => {
    const fixed = applyFix(rows, index, edits, pushed);
    if (fixed === null) return;
    setRows(fixed);
    validate(fixed);
  };

  const pushRow = (index) => setPushed((current) => withPush(current, index));

  const resetEdits = () => {
    setEdits(new Map());
    setPushed(new Set());
  };

  const frozen = freezeResult?.frozen === true;

  const runLedgerCommand = async (work) => {
    if (ledgerBusy.current) return;
    ledgerBusy.current = true;
    setBusy(true);
    setPersistError('');
    try {
      await work();
    } catch (failure) {
      logError(SOURCE, failure);
      setPersistError(`Persist error: ${errorText(failure)}`);
    } finally {
      ledgerBusy.current = false;
      setBusy(false);
    }
  };

  // Writes exactly the rows the grid shows, as validated: a save asked for
  // while a validation runs waits for it; without a validation of these rows
  // (the last one failed) it is refused with the failure.
  const saveToLedger = () => {
    if (frozen || ledgerBusy.current) return;
    if (validating) {
      setPersistError('');
      setSaveWaiting(true);
      return;
    }
    if (validatedRows !== rows) {
      setPersistError(`${NOT_VALIDATED} — ${bridgeError || 'revalidate them first'}`);
      return;
    }
    const batch = preview.records;
    const refusal = negativeAmountsError(batch);
    if (refusal) {
      setPersistError(refusal);
      return;
    }
    runLedgerCommand(async () => {
      await initializeClientDatabase(company, year);
      setSaveResult(await saveValidatedBatch(company, year, batch, preview.missing_fields ?? []));
    });
  };

  useEffect(() => {
    if (!saveWaiting || validating) return;
    setSaveWaiting(false);
    saveToLedger();
  });

  const toggleFreeze = () =>
    runLedgerCommand(async () => {
      setFreezeResult(await freezeFiscalLedger(company, year, !frozen));
    });

  const banner = preview ? bannerText(preview) : null;
  const flagged = flaggedFigures(profile);
  const notice = confirmNotice(profile);
  const clock = deadlines ? countdown(deadlines.days_remaining) : null;

  return (
    <div className="flex flex-col gap-5">
      <header className="flex flex-wrap items-start justify-between gap-4 rounded-xl border border-slate-200 bg-white p-5 shadow-sm">
        <div className="min-w-0">
          <h1 className="text-xl font-bold text-navy">Step 3 · Review &amp; fix findings</h1>
          <p className="mt-1 font-medium break-words text-slate-800">{company}</p>
          <div className="mt-2 flex flex-wrap gap-2">
            <Chip>{profile.entity_type}</Chip>
            <Chip>FYE {profile.fye_date}</Chip>
            <Chip>Turnover {formatRinggit(profile.annual_turnover_cents)}</Chip>
            <Chip>{profile.employee_count} staff</Chip>
          </div>
        </div>
        <div className="flex gap-2">
          <button type="button" className={PRIMARY_BUTTON} disabled={validating} onClick={() => validate(rows)}>
            {validating ? 'Validating…' : 'Revalidate All'}
          </button>
          <button type="button" className={SECONDARY_BUTTON} onClick={resetEdits}>
            Reset edits
          </button>
        </div>
      </header>

      <Alert text={bridgeError} />

      {banner && (
        <div
          role="status"
          className={`rounded-lg border px-3 py-2 text-sm font-medium ${banner.ready ? TONES.green : TONES.red}`}
        >
          <span aria-hidden="true">{banner.ready ? '✓ ' : '✗ '}</span>
          {banner.text}
        </div>
      )}

      {flagged.length > 0 && (
        <section className="flex flex-col gap-2">
          <h2 className="text-sm font-semibold text-amber-900">
            Client flagged these as not available — follow up before filing
          </h2>
          {flagged.map((hint) => (
            <FigureHintCard key={hint.key} hint={hint} />
          ))}
        </section>
      )}

      {notice && <p className="rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-900">{notice}</p>}

      {clock && (
        <div className={`flex flex-wrap items-center gap-x-4 gap-y-1 rounded-lg border px-3 py-2 text-sm ${TONES[clock.tone]}`}>
          <span>
            <span className="font-semibold">Filing countdown:</span> {clock.text}
          </span>
          <span>SSM due {deadlines.ssm_due_date}</span>
          <span>LHDN due {deadlines.lhdn_due_date}</span>
          {lastValidated && <span>Last validated {lastValidated}</span>}
        </div>
      )}

      {companyFindings.length > 0 && (
        <section aria-label="Company-level findings" className="rounded-xl border border-slate-200 bg-white p-4">
          <h2 className="text-sm font-semibold text-navy">Company-level findings</h2>
          <ul className="mt-2 flex flex-col gap-1 text-sm">
            {companyFindings.map((finding, index) => (
              <li key={index} className={SEVERITY_TEXT[finding.severity] ?? 'text-slate-700'}>
                <span className="font-semibold">{finding.missing_field_name}</span>: {finding.compliance_reason}
              </li>
            ))}
          </ul>
        </section>
      )}

      <ReviewGrid
        rows={rows}
        findings={findings}
        edits={edits}
        pushed={pushed}
        focus={focus}
        onFocus={setFocus}
        onEdit={(invoice, field, value) => setEdits((current) => withEdit(current, invoice, field, value))}
        onCancelEdit={(invoice) => setEdits((current) => withoutEdits(current, invoice))}
        onFix={fixRow}
        onPush={pushRow}
      />

      {renderSidebar(
        <div className="flex flex-col gap-4 text-sm">
          <dl className="grid grid-cols-2 gap-2">
            <Counter label="Rows" value={preview?.total_rows ?? rows.length} />
            <Counter label="Critical" value={counts.critical} tone="text-red-700" />
            <Counter label="Warnings" value={counts.warnings} tone="text-amber-700" />
            <Counter label="Pushed to client" value={pushed.size} />
          </dl>
          <section aria-label="Fiscal ledger" className="flex flex-col gap-2 rounded-lg border border-slate-200 p-3">
            <h2 className="font-semibold text-navy">Fiscal ledger · {year}</h2>
            <p className="text-slate-600">Save the validated batch, then freeze the year-end file for auditor review.</p>
            <div className="flex flex-wrap gap-2">
              <button type="button" className={PRIMARY_BUTTON} disabled={busy || frozen || saveWaiting} onClick={saveToLedger}>
                {busy ? 'Working…' : frozen ? 'Frozen' : saveWaiting ? 'Waiting for validation…' : 'Save to ledger'}
              </button>
              <button type="button" className={SECONDARY_BUTTON} disabled={busy} onClick={toggleFreeze}>
                {busy ? 'Working…' : frozen ? 'Unfreeze' : 'Freeze ledger'}
              </button>
            </div>
            {saveWaiting && <p className="text-slate-600">The save waits for the running validation, then writes the validated rows.</p>}
            <Alert text={persistError} />
            {saveResult && (
              <p role="status" className="text-emerald-700">
                Saved {saveResult.rows_written} rows + {saveResult.findings_written} findings in {saveResult.elapsed_ms} ms.
              </p>
            )}
            {freezeResult && (
              <p className="break-all text-slate-700">
                Ledger {freezeResult.frozen ? 'frozen' : 'unfrozen'}: {freezeResult.path}
              </p>
            )}
            {frozen && <p className="text-emerald-700">✔ Fiscal year closed — ledger is read-only for auditor review.</p>}
          </section>
        </div>,
      )}
    </div>
  );
}
