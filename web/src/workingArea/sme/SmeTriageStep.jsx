import { useState } from 'react';
import { saveAuditPdfFile } from '../../api/reports.js';
import { errorText } from '../../bridge/bridge.js';
import { readDraftStatements } from '../../engines/draftStatements.js';
import { renderSmeAssessmentPdf } from '../../engines/smeAssessmentPdf.js';
import { SME_ENTITY_TYPES, smeMoney, smeRequestFromForm, smeTriageFileName } from '../../engines/smeTriage.js';
import { appendLogEntry } from '../../errorLog/store.js';
import { extractPdfText } from '../../files/pdfText.js';
import Card from '../../ui/Card.jsx';
import { SelectField, TextField } from '../../ui/Field.jsx';
import { ErrorBox } from '../../ui/Notices.jsx';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../ui/styles.js';
import { useAnswerGate } from '../../ui/useAction.js';
import { usePdfOutput } from '../usePdfOutput.js';
import FileDropArea from '../FileDropArea.jsx';
import { PdfOutcome } from '../PdfPreview.jsx';
import { NO_PDF_TEXT, isPdfName } from '../report/reportRules.js';
import StepHeader from '../StepHeader.jsx';
import { assessSme } from './assessSme.js';
import ComplianceReportCard from './ComplianceReportCard.jsx';
import { formWithReading, initialSmeForm } from './smeForm.js';

const ONLY_PDF = 'Only a PDF of the draft financial statements is accepted.';
const PREVIEW_TITLE = 'SME audit-exemption assessment';

const FIGURE_FIELDS = [
  { key: 'revenue', label: 'Revenue', placeholder: 'e.g. 1,500,399.00' },
  { key: 'totalAssets', label: 'Total assets', placeholder: 'e.g. 2,332,012.55' },
  { key: 'pbt', label: 'Profit before tax', placeholder: 'e.g. 75,146.55' },
];

const ROUTE_TONES = {
  unaudited_management_accounts: 'border-sky-200 bg-sky-50 text-sky-800',
  audit_exempt_dormant: 'border-emerald-200 bg-emerald-50 text-emerald-800',
  audit_exempt_small_company: 'border-emerald-200 bg-emerald-50 text-emerald-800',
  full_statutory_audit: 'border-red-200 bg-red-50 text-red-800',
};

const PILLAR_TILES = [
  { key: 'dormant', label: 'Dormant (both years)', note: 'No trading in CY and PY.' },
  { key: 'lowVolume', label: 'Revenue & assets ≤ RM100k (both years)', note: 'SSM PD 3/2017 Amended 2019.' },
  { key: 'smallSme', label: 'Small company (s.2: 2 of 3)', note: 'RM20m / RM10m / 50 staff.' },
];


function Checkbox({ label, checked, onChange }) {
  return (
    <label className="flex items-center gap-2 text-sm text-slate-700">
      <input type="checkbox" checked={checked} onChange={(event) => onChange(event.target.checked)} />
      {label}
    </label>
  );
}

function FigureColumn({ legend, figures, disabled, onChange }) {
  return (
    <fieldset className="flex flex-col gap-3 rounded-lg border border-slate-200 p-3" disabled={disabled}>
      <legend className="px-1 text-sm font-semibold text-slate-800">{legend}</legend>
      {FIGURE_FIELDS.map((field) => (
        <TextField
          key={field.key}
          label={field.label}
          placeholder={field.placeholder}
          inputMode="decimal"
          value={figures[field.key]}
          onChange={(event) => onChange(field.key, event.target.value)}
        />
      ))}
    </fieldset>
  );
}

function Outcome({ result }) {
  return (
    <Card title="Assessment outcome">
      <div className="flex flex-wrap items-center gap-3">
        <span className={`rounded-full border px-3 py-1 text-sm font-bold ${ROUTE_TONES[result.route] ?? ROUTE_TONES.full_statutory_audit}`}>
          {result.routeLabel}
        </span>
        <span className="text-sm text-slate-600">{result.fye} FYE</span>
      </div>
      <ul className="mt-3 list-disc pl-5 text-sm text-slate-700">
        {result.basis.map((line, index) => (
          <li key={index}>{line}</li>
        ))}
      </ul>
      <dl className="mt-4 grid grid-cols-1 gap-2 sm:grid-cols-3">
        {PILLAR_TILES.map((tile) => {
          const passed = result.pillars?.[tile.key] === true;
          return (
            <div key={tile.key} className="rounded-lg border border-slate-200 p-3">
              <dt className="text-sm font-semibold text-slate-800">{tile.label}</dt>
              <dd>
                <span className={`text-base font-bold ${passed ? 'text-emerald-700' : 'text-red-700'}`}>{passed ? 'PASS' : 'FAIL'}</span>
                <span className="block text-xs text-slate-500">{tile.note}</span>
              </dd>
            </div>
          );
        })}
      </dl>
      {result.materiality && (
        <section aria-label="Planning materiality" className="mt-4 rounded-lg border border-slate-200 p-3 text-sm">
          <h3 className="font-semibold text-slate-800">Planning materiality (professional-judgment defaults)</h3>
          <p>Overall: {smeMoney(result.materiality.baseCents)}</p>
          <p>Performance (75%): {smeMoney(result.materiality.performanceCents)}</p>
          <p>De-minimis (5%): {smeMoney(result.materiality.deMinimisCents)}</p>
        </section>
      )}
    </Card>
  );
}

// Step 5: whether the company may be exempt from a statutory audit, from the
// figures of its draft financial statements, drawn as an assessment PDF.
export default function SmeTriageStep({ profile, renderSidebar }) {
  const [form, setForm] = useState(() => initialSmeForm(profile));
  const [fileName, setFileName] = useState('');
  const [parsing, setParsing] = useState(false);
  const [readError, setReadError] = useState('');
  const [evidence, setEvidence] = useState([]);
  const [assessing, setAssessing] = useState(false);
  const [assessError, setAssessError] = useState('');
  const [result, setResult] = useState(null);
  // An outcome, its PDF and the saved path count only for the inputs they
  // were made from: every change of the inputs makes a new form.
  const output = usePdfOutput('sme', [form, result]);
  const assessments = useAnswerGate(form);

  // Every change of the inputs forgets the outcome and its PDF.
  const change = (update) => {
    setForm((current) => update(current));
    setResult(null);
    output.forget();
  };
  const setField = (key) => (value) => change((current) => ({ ...current, [key]: value }));
  const setFigure = (year) => (key, value) => change((current) => ({ ...current, [year]: { ...current[year], [key]: value } }));

  const readFile = async (files) => {
    if (parsing) return;
    const file = files.find((candidate) => isPdfName(candidate.name));
    if (!file) {
      setReadError(ONLY_PDF);
      return;
    }
    setReadError('');
    setFileName(file.name);
    setParsing(true);
    try {
      const text = await extractPdfText(file);
      if (text.trim() === '') throw new Error(NO_PDF_TEXT);
      const reading = readDraftStatements(text);
      setEvidence(reading.evidence);
      change((current) => formWithReading(current, reading));
    } catch (failure) {
      const message = errorText(failure);
      appendLogEntry({ level: 'error', source: 'upload', message: `Draft FS parse failed — ${file.name}`, detail: message });
      setReadError(message);
    } finally {
      setParsing(false);
    }
  };

  const assess = async () => {
    if (assessing) return;
    const checked = smeRequestFromForm(form);
    if (checked.error) {
      setAssessError(checked.error);
      return;
    }
    setAssessError('');
    setAssessing(true);
    const request = assessments.ask(form);
    try {
      const answer = await assessSme(checked.request);
      if (assessments.holds(request)) setResult(answer);
    } catch (failure) {
      const message = errorText(failure);
      appendLogEntry({ level: 'error', source: 'assess', message: 'SSM exemption assessment failed', detail: message });
      if (assessments.holds(request)) setAssessError(message);
    } finally {
      setAssessing(false);
    }
  };

  const render = () => {
    const cyYear = form.fye.slice(0, 4);
    const regNo = form.regNo.trim();
    output.render(() =>
      renderSmeAssessmentPdf({
        companyName: form.companyName.trim() || 'Company',
        regNo: regNo === '' ? null : regNo,
        entityType: form.entityType,
        cyYear,
        pyYear: form.hasPy ? String(Number(cyYear) - 1) : null,
        result,
      }),
    );
  };

  const saveAndOpen = () => output.save((bytes) => saveAuditPdfFile(smeTriageFileName(form.companyName, form.fye), bytes));
  const { pdf, rendering } = output;

  return (
    <div className="flex flex-col gap-5">
      <StepHeader title="Step 5 · SME audit-exemption triage">
        Upload the draft financial statements (PDF). The engine extracts the comparative figures, applies Companies Act 2016
        s.2 / s.267 and SSM PD 3/2017 (Amended 2019), and — where a full audit is required — sets planning materiality.
        Confirm every field before assessing.
      </StepHeader>

      <Card title="Draft financial statements (PDF)">
        <FileDropArea
          title={fileName || 'Drop the draft financial statements here'}
          hint="PDF only — identifiers and CY/PY figures are extracted"
          accept=".pdf"
          pickerLabel="Draft financial statements"
          parsing={parsing}
          onFiles={readFile}
        />
        <div className="mt-3">
          <ErrorBox text={readError} />
        </div>
      </Card>

      <Card title="Confirm assessment inputs">
        <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
          <TextField label="Company" placeholder="e.g. Maju Jaya Sdn Bhd" value={form.companyName} onChange={(e) => setField('companyName')(e.target.value)} />
          <TextField label="Reg. no." placeholder="e.g. 201901012345 (1234567-A)" value={form.regNo} onChange={(e) => setField('regNo')(e.target.value)} />
          <TextField label="FYE" type="date" value={form.fye} onChange={(e) => setField('fye')(e.target.value)} />
          <SelectField label="Entity type" value={form.entityType} onChange={(e) => setField('entityType')(e.target.value)}>
            {SME_ENTITY_TYPES.map((type) => (
              <option key={type} value={type}>
                {type}
              </option>
            ))}
          </SelectField>
          <TextField label="Employees" placeholder="e.g. 12" inputMode="numeric" value={form.employees} onChange={(e) => setField('employees')(e.target.value)} />
        </div>
        <div className="mt-3 flex flex-wrap gap-x-5 gap-y-2">
          <Checkbox label="Dormant in current year" checked={form.isDormantCy} onChange={setField('isDormantCy')} />
          <Checkbox label="Dormant in prior year" checked={form.isDormantPy} onChange={setField('isDormantPy')} />
          <Checkbox label="Group / linked company" checked={form.groupMember} onChange={setField('groupMember')} />
          <Checkbox label="New company (no prior year)" checked={!form.hasPy} onChange={(checked) => setField('hasPy')(!checked)} />
        </div>
      </Card>

      <Card title="Comparative figures (RM)">
        <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
          <FigureColumn legend="Current year" figures={form.cy} onChange={setFigure('cy')} />
          <FigureColumn legend={form.hasPy ? 'Prior year' : 'Prior year — not applicable'} figures={form.py} disabled={!form.hasPy} onChange={setFigure('py')} />
        </div>
        <div className="mt-4">
          <button type="button" className={PRIMARY_BUTTON} disabled={assessing} onClick={assess}>
            {assessing ? 'Assessing…' : 'Run SSM exemption assessment'}
          </button>
        </div>
        <div className="mt-3">
          <ErrorBox text={assessError} />
        </div>
      </Card>

      {result && <Outcome result={result} />}

      {(pdf || output.error) && (
        <Card title="Assessment PDF">
          {pdf && (
            <div className="flex flex-wrap gap-2">
              <button type="button" className={PRIMARY_BUTTON} disabled={output.busy} onClick={render}>
                {rendering ? 'Rendering…' : 'Re-render assessment PDF'}
              </button>
              <button type="button" className={SECONDARY_BUTTON} disabled={output.busy} onClick={saveAndOpen}>
                {output.saving ? 'Saving…' : 'Save & open'}
              </button>
            </div>
          )}
          <PdfOutcome error={output.error} savedPath={output.savedPath} pdf={pdf} title={PREVIEW_TITLE} />
        </Card>
      )}

      <ComplianceReportCard />

      {renderSidebar(
        <div className="flex flex-col gap-4 text-sm">
          <section aria-label="Company">
            <h2 className="font-semibold text-navy">Company</h2>
            <p className="break-words text-slate-800">{form.companyName || profile.company_name}</p>
            <p className="text-slate-600">
              FYE {form.fye} · {form.entityType}
            </p>
          </section>
          {evidence.length > 0 && (
            <section aria-label="Parsed from draft FS">
              <h2 className="font-semibold text-navy">Parsed from draft FS</h2>
              <ul className="mt-1 flex flex-col gap-1 text-xs text-slate-600">
                {evidence.map((item, index) => (
                  <li key={index} className="break-words">
                    {item.label}: {item.line}
                  </li>
                ))}
              </ul>
            </section>
          )}
          {result && (
            <button type="button" className={PRIMARY_BUTTON} disabled={output.busy} onClick={render}>
              {rendering ? 'Rendering…' : pdf ? 'Re-render PDF' : 'Render assessment PDF'}
            </button>
          )}
        </div>,
      )}
    </div>
  );
}
