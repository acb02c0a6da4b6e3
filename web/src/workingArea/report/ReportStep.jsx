import { useEffect, useState } from 'react';
import { saveAuditPdfFile, saveReportPdf } from '../../api/reports.js';
import { errorText, openSavedPath } from '../../bridge/bridge.js';
import { DOCUMENT_ROLES } from '../../engines/documentRoles.js';
import { renderSmeAssessmentPdf } from '../../engines/smeAssessmentPdf.js';
import { renderStatementsPdf } from '../../engines/statementsPdf.js';
import { appendLogEntry } from '../../errorLog/store.js';
import { extractPdfText } from '../../files/pdfText.js';
import Card from '../../ui/Card.jsx';
import { ErrorBox } from '../../ui/Notices.jsx';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../ui/styles.js';
import { sameKey } from '../../ui/answerGate.js';
import { useAction } from '../../ui/useAction.js';
import { pdfBytes, usePdfOutput } from '../usePdfOutput.js';
import FileDropArea from '../FileDropArea.jsx';
import { PdfOutcome } from '../PdfPreview.jsx';
import { assessSme } from '../sme/assessSme.js';
import StepHeader from '../StepHeader.jsx';
import { useFileQueue } from '../useFileQueue.js';
import ParticularsForm from './ParticularsForm.jsx';
import { FIRM_DEFAULTS, FIRM_KEY, PARTICULARS_DEFAULTS, PARTICULARS_KEY, readStored, writeStored } from './particulars.js';
import { FiguresPanel, GatekeeperPanel } from './PrecheckPanels.jsx';
import {
  NOT_BUILT,
  PDF_ONLY,
  buildSmeRequestFromFigures,
  canPrecheck,
  checklistOf,
  failedEntry,
  finalizeFileNames,
  fiscalYear,
  folderOf,
  isPdfName,
  missingItems,
  readEntry,
  roleLabel,
  runPrecheck,
  withRole,
  workpaperFye,
} from './reportRules.js';

const SOURCE = 'report';
const STALE_PACKAGE = 'Run the pre-check again: the documents or particulars changed';
const OUTPUT_RUNNING = 'Pre-check and finalize are available again when the render or save ends.';


// Lets the page paint the busy state before a long synchronous computation.
const nextFrame = () => new Promise((resolve) => setTimeout(resolve, 0));

const logReadFailure = (name, text) =>
  appendLogEntry({ level: 'error', source: 'upload', message: `Statutory PDF failed — ${name}`, detail: text });

async function readReportFile(file) {
  try {
    const entry = readEntry(file.name, await extractPdfText(file));
    if (entry.error !== null) logReadFailure(file.name, entry.error);
    return entry;
  } catch (failure) {
    const text = errorText(failure);
    logReadFailure(file.name, text);
    return failedEntry(file.name, text);
  }
}

function EntryRow({ entry, onRole }) {
  const failed = entry.error !== null;
  return (
    <li className="flex flex-wrap items-center justify-between gap-3 rounded-lg border border-slate-200 bg-white p-3">
      <div className="min-w-0">
        <p className="font-medium break-all text-slate-800">{entry.name}</p>
        {failed ? (
          <>
            <p className="text-sm font-semibold text-red-700">failed</p>
            <p className="text-xs break-words text-red-700">{entry.error}</p>
          </>
        ) : (
          <p className="text-sm text-slate-700">
            <span className="font-semibold">{roleLabel(entry.role)}</span>
            {entry.role !== entry.auto && <span className="ml-2 text-xs text-slate-500">auto: {roleLabel(entry.auto)}</span>}
          </p>
        )}
      </div>
      {!failed && (
        <select
          aria-label={`Role of ${entry.name}`}
          value={entry.role ?? ''}
          onChange={(event) => onRole(entry.name, event.target.value || null)}
          className="rounded-lg border border-slate-300 bg-white px-2 py-1.5 text-sm"
        >
          <option value="">None</option>
          {DOCUMENT_ROLES.map((role) => (
            <option key={role.key} value={role.key}>
              {role.label}
            </option>
          ))}
        </select>
      )}
    </li>
  );
}

// Step 4: the year-end working documents read in the page, checked by the
// report engine and drafted into the statutory package; saved as a draft, or
// finalised together with the SME compliance workpaper.
export default function ReportStep({ profile, renderSidebar }) {
  const [entries, setEntries] = useState([]);
  const [pdfOnly, setPdfOnly] = useState('');
  const [firm, setFirm] = useState(() => readStored(FIRM_KEY, FIRM_DEFAULTS));
  const [particulars, setParticulars] = useState(() => readStored(PARTICULARS_KEY, PARTICULARS_DEFAULTS));
  const [options, setOptions] = useState({ dormant: false, groupMember: false });
  const [precheck, setPrecheck] = useState(null);
  const [precheckError, setPrecheckError] = useState('');
  const [checking, setChecking] = useState(false);
  const [finalized, setFinalized] = useState({ package: '', workpaper: '' });
  // The package stands for the documents and particulars it was built from;
  // once they change, render and save wait for a new pre-check.
  const stale = precheck !== null && !sameKey(precheck.inputs, [entries, firm, particulars]);
  const output = usePdfOutput(SOURCE, stale ? null : precheck);
  const finalizing = useAction(SOURCE);

  const files = useFileQueue(readReportFile, (entry) => setEntries((current) => [...current, entry]));

  useEffect(() => writeStored(FIRM_KEY, firm), [firm]);
  useEffect(() => writeStored(PARTICULARS_KEY, particulars), [particulars]);

  const readFiles = (picked) => {
    const pdfs = picked.filter((file) => isPdfName(file.name));
    if (pdfs.length === 0) {
      setPdfOnly(PDF_ONLY);
      return;
    }
    setPdfOnly('');
    files.add(pdfs);
  };

  // Gatekeeper, figures and package from what is on screen now; any rendered
  // draft is forgotten. Answers the results (null when nothing could run).
  const precheckNow = () => {
    output.forget();
    const results = runPrecheck({ entries, profile, firm, particulars });
    if (results) {
      setPrecheck({ ...results, inputs: [entries, firm, particulars] });
      setPrecheckError('');
    }
    return results;
  };

  const runPrecheckButton = async () => {
    if (checking) return;
    setChecking(true);
    try {
      await nextFrame();
      precheckNow();
    } catch (failure) {
      setPrecheckError(errorText(failure));
    } finally {
      setChecking(false);
    }
  };

  const result = precheck?.result ?? null;
  const issued = result?.ok === true;
  const year = fiscalYear(result, profile);

  const render = () => output.render(() => renderStatementsPdf(result, { firm }));
  const saveAndOpen = () => output.save((bytes) => saveReportPdf(profile.company_name || 'company', year, bytes));

  const checklist = checklistOf(firm, particulars);
  const missing = missingItems(checklist);
  // The pre-check replaces the package a render or save works on, so it waits
  // for them; so does finalize, which runs it.
  const busy = checking || finalizing.busy || output.busy;

  // Everything finalize writes comes from the package it builds itself, never
  // from the one shown before (`result`), which may be of other documents.
  const finalize = () =>
    finalizing.run(async () => {
      setFinalized({ package: '', workpaper: '' });
      setChecking(true);
      let results;
      try {
        await nextFrame();
        results = precheckNow();
      } finally {
        setChecking(false);
      }
      if (!results?.result?.ok) throw new Error(NOT_BUILT);
      const { result: built, figures } = results;
      const outstanding = missingItems(checklistOf(firm, particulars));
      if (outstanding.length > 0) throw new Error(`Complete these particulars before finalising: ${outstanding.join(', ')}`);

      const names = finalizeFileNames(built, profile);
      const statements = await renderStatementsPdf(built, { firm });
      const fye = workpaperFye(built, profile);
      let workpaper = null;
      if (figures && fye) {
        const request = buildSmeRequestFromFigures({ figures, fye, profile, result: built, particulars, options });
        const assessment = await assessSme(request);
        const cyYear = request.fye.slice(0, 4);
        workpaper = await renderSmeAssessmentPdf({
          companyName: request.companyName,
          regNo: request.regNo,
          entityType: request.entityType,
          cyYear,
          pyYear: request.py ? String(Number(cyYear) - 1) : null,
          result: assessment,
        });
      }

      const packagePath = await saveAuditPdfFile(names.package, await pdfBytes(statements));
      setFinalized({ package: packagePath, workpaper: '' });
      if (workpaper) {
        const workpaperPath = await saveAuditPdfFile(names.workpaper, await pdfBytes(workpaper));
        setFinalized({ package: packagePath, workpaper: workpaperPath });
      }
      await openSavedPath(folderOf(packagePath));
    });

  const rolesHeld = new Set(entries.filter((entry) => entry.error === null && entry.role).map((entry) => entry.role));
  const precheckEnabled = canPrecheck(entries) && !busy;
  const precheckLabel = (running) => (checking ? running : 'Run pre-check & build');

  return (
    <div className="flex flex-col gap-5">
      <StepHeader title="Step 4 · Draft financial statements">
        Upload the year-end working documents — Trial Balance, Balance Sheet, Profit &amp; Loss and General Ledger (PDF).
        The report engine classifies them, runs the validation gatekeeper, reconciles the figures, and drafts the full
        statutory package.
      </StepHeader>

      <Card title="Source documents (PDF)">
        <FileDropArea
          title="Drop the four working documents here"
          hint="PDF only — roles are auto-detected"
          accept=".pdf"
          multiple
          pickerLabel="Working documents"
          parsing={files.reading}
          onFiles={readFiles}
        />
        <div className="mt-3">
          <ErrorBox text={pdfOnly} />
        </div>
        {entries.length > 0 && (
          <ul aria-label="Working documents read" className="mt-3 flex flex-col gap-2">
            {entries.map((entry, index) => (
              <EntryRow key={index} entry={entry} onRole={(name, role) => setEntries((current) => withRole(current, name, role))} />
            ))}
          </ul>
        )}
      </Card>

      {entries.length > 0 && (
        <ParticularsForm firm={firm} particulars={particulars} onFirmChange={setFirm} onParticularsChange={setParticulars} />
      )}

      <div>
        <button type="button" className={PRIMARY_BUTTON} disabled={!precheckEnabled} onClick={runPrecheckButton}>
          {precheckLabel('Running pre-check…')}
        </button>
        {output.busy && <p className="mt-2 text-sm text-slate-600">{OUTPUT_RUNNING}</p>}
      </div>
      <ErrorBox text={precheckError} />

      {precheck && <GatekeeperPanel gatekeeper={precheck.gatekeeper} />}
      {precheck?.figures && <FiguresPanel figures={precheck.figures} />}
      {precheck && !precheck.figures && (
        <p className="text-sm text-slate-600">Figures are reconciled once a trial balance, a balance sheet and a P&amp;L are among the files.</p>
      )}

      {result && !issued && (
        <Card title="Draft financial statements">
          <p className="font-semibold text-red-800">
            Not issued — {result.opinion} ({result.verdict})
          </p>
          <ul className="mt-2 list-disc pl-5 text-sm text-red-700">
            {result.reasons.map((reason, index) => (
              <li key={index}>{reason}</li>
            ))}
          </ul>
        </Card>
      )}

      {issued && (
        <Card title="Draft financial statements">
          {stale && (
            <p role="status" className="mb-3 text-sm font-medium text-amber-800">
              {STALE_PACKAGE}
            </p>
          )}
          <div className="flex flex-wrap gap-2">
            <button type="button" className={PRIMARY_BUTTON} disabled={busy || stale} onClick={render}>
              {output.rendering ? 'Rendering…' : output.pdf ? 'Re-render draft' : 'Render draft PDF'}
            </button>
            {output.pdf && (
              <button type="button" className={SECONDARY_BUTTON} disabled={busy || stale} onClick={saveAndOpen}>
                {output.saving ? 'Saving…' : 'Save & open'}
              </button>
            )}
          </div>
          <PdfOutcome error={output.error} savedPath={output.savedPath} pdf={output.pdf} title="Draft financial statements" />
        </Card>
      )}

      {entries.length > 0 && (
        <Card
          title="Finalize for auditor"
          note="One click: re-verifies the package, renders the audited financial statements (9 parts) and the SSM compliance workpaper, then saves both through native dialogs and opens the folder."
        >
          <ul aria-label="Finalize checklist" className="grid grid-cols-1 gap-1 text-sm sm:grid-cols-2">
            {checklist.map((item) => (
              <li key={item.label} className={item.ready ? 'text-emerald-700' : 'text-slate-500'}>
                <span className="mr-1.5 font-bold">{item.ready ? '✓' : '✗'}</span>
                {item.label}
              </li>
            ))}
          </ul>
          <div className="mt-3 flex flex-wrap gap-4 text-sm text-slate-700">
            <label className="flex items-center gap-2">
              <input type="checkbox" checked={options.dormant} onChange={(event) => setOptions({ ...options, dormant: event.target.checked })} />
              Dormant both years
            </label>
            <label className="flex items-center gap-2">
              <input
                type="checkbox"
                checked={options.groupMember}
                onChange={(event) => setOptions({ ...options, groupMember: event.target.checked })}
              />
              Group / linked company
            </label>
          </div>
          <p className="mt-1 text-xs text-slate-500">Used only for the compliance workpaper (group member ⇒ audit required).</p>
          <div className="mt-3">
            <button type="button" className={PRIMARY_BUTTON} disabled={missing.length > 0 || busy} onClick={finalize}>
              {finalizing.busy ? 'Finalizing…' : 'Finalize for auditor'}
            </button>
          </div>
          {missing.length > 0 && <p className="mt-2 text-sm text-amber-700">Fill the outstanding particulars above to unlock finalize.</p>}
          <div className="mt-3 flex flex-col gap-1 text-sm break-all">
            {finalized.package && <p className="text-emerald-700">Package: {finalized.package}</p>}
            {finalized.workpaper && <p className="text-emerald-700">Workpaper: {finalized.workpaper}</p>}
            <ErrorBox text={finalizing.error} />
          </div>
        </Card>
      )}

      {renderSidebar(
        <div className="flex flex-col gap-4 text-sm">
          <section aria-label="Company">
            <h2 className="font-semibold text-navy">Company</h2>
            <p className="break-words text-slate-800">{profile.company_name}</p>
            <p className="text-slate-600">
              FYE {profile.fye_date} · {profile.entity_type}
            </p>
          </section>
          <section aria-label="Document roles">
            <h2 className="font-semibold text-navy">Document roles</h2>
            <ul className="mt-1 flex flex-col gap-0.5">
              {DOCUMENT_ROLES.map((role) => (
                <li key={role.key} className="flex justify-between gap-2">
                  <span>{role.label}</span>
                  <span className={rolesHeld.has(role.key) ? 'text-emerald-700' : 'text-slate-400'}>{rolesHeld.has(role.key) ? '✔' : '—'}</span>
                </li>
              ))}
            </ul>
          </section>
          <button type="button" className={PRIMARY_BUTTON} disabled={!precheckEnabled} onClick={runPrecheckButton}>
            {precheckLabel('Checking…')}
          </button>
        </div>,
      )}
    </div>
  );
}
