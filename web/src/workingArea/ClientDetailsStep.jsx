import { useId, useState } from 'react';
import { INPUT_CLASS, PRIMARY_BUTTON } from '../ui/styles.js';
import { ENTITY_TYPES, FYE_INVALID, buildClientProfile, fyeForInput, isProfileReady, readFye } from './clientProfile.js';
import FigureHintCard from './FigureHintCard.jsx';
import { FIGURE_HINTS } from './figureHints.js';
import StepHeader from './StepHeader.jsx';

const FIGURE_INPUTS = {
  employee_count: { name: 'employeeCount', placeholder: 'e.g. 25 — blank if unknown', type: 'number' },
  annual_turnover: { name: 'turnover', label: 'Annual turnover (RM)', placeholder: 'e.g. 1,200,000.00 — blank if unknown' },
  total_assets: { name: 'totalAssets', label: 'Total assets (RM)', placeholder: 'e.g. 800,000.00 — blank if unknown' },
};

function SourceTag({ text }) {
  if (!text) return null;
  return <span className="rounded-full bg-sky-50 px-2 py-0.5 text-xs font-medium text-sky-700">{text}</span>;
}

function Field({ label, tag, error, children }) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1">
      <div className="flex flex-wrap items-center gap-2">
        <label htmlFor={id} className="text-sm font-medium text-slate-700">
          {label}
        </label>
        <SourceTag text={tag} />
      </div>
      {children(id, error ? `${id}-error` : undefined)}
      {error && (
        <p id={`${id}-error`} className="text-xs text-red-700">
          {error}
        </p>
      )}
    </div>
  );
}

function initialForm(initial) {
  return {
    companyName: initial.company_name ?? '',
    entityType: initial.entity_type ?? 'Sdn Bhd',
    fye: fyeForInput(initial.fye_date),
    employeeCount: initial.employee_count === null || initial.employee_count === undefined ? '' : String(initial.employee_count),
    turnover: '',
    totalAssets: '',
    unavailable: [],
  };
}

// Step 2: the client's profile, prefilled from what the files showed.
export default function ClientDetailsStep({ onComplete, renderSidebar, initial }) {
  const [form, setForm] = useState(() => initialForm(initial));
  const set = (name) => (event) => setForm((current) => ({ ...current, [name]: event.target.value }));
  const toggle = (key) =>
    setForm((current) => ({
      ...current,
      unavailable: current.unavailable.includes(key) ? current.unavailable.filter((k) => k !== key) : [...current.unavailable, key],
    }));

  const tags = {
    company: initial.company_name ? 'from file' : null,
    entity: initial.entity_type ? 'from file' : null,
    fye: initial.fye_date ? 'estimated from latest transaction' : null,
    employees: initial.employee_count !== null && initial.employee_count !== undefined ? 'from EPF/SOCSO roster' : null,
  };
  const anyTag = Object.values(tags).some(Boolean);
  const fyeError = form.fye.trim() !== '' && !readFye(form.fye).valid ? FYE_INVALID : null;
  const ready = isProfileReady(form);

  return (
    <div className="flex flex-col gap-5">
      <StepHeader title="2 · Client details">
        Confirm who the client is and when its financial year ends; the figures feed the audit-exemption test in the
        next steps.
      </StepHeader>

      {anyTag && (
        <p className="rounded-lg border border-sky-200 bg-sky-50 px-3 py-2 text-sm text-sky-800">
          ✦ Pulled from your files where possible — the FYE is only an estimate, and turnover/assets/staff are not read
          from a transaction ledger. Verify the tags below and fill in the gaps.
        </p>
      )}

      <form
        className="grid gap-4 rounded-xl border border-slate-200 bg-white p-5 shadow-sm sm:grid-cols-2"
        onSubmit={(event) => event.preventDefault()}
      >
        <Field label="Company name" tag={tags.company}>
          {(id) => (
            <input id={id} className={INPUT_CLASS} placeholder="e.g. Maju Jaya Sdn Bhd" value={form.companyName} onChange={set('companyName')} />
          )}
        </Field>
        <Field label="Entity type" tag={tags.entity}>
          {(id) => (
            <select id={id} className={INPUT_CLASS} value={form.entityType} onChange={set('entityType')}>
              {ENTITY_TYPES.map((type) => (
                <option key={type}>{type}</option>
              ))}
            </select>
          )}
        </Field>
        <Field label="Financial year end" tag={tags.fye} error={fyeError}>
          {(id, errorId) => (
            <input
              id={id}
              className={INPUT_CLASS}
              placeholder="dd/mm/yyyy  (e.g. 31/03/2026)"
              value={form.fye}
              aria-invalid={fyeError ? true : undefined}
              aria-describedby={errorId}
              onChange={set('fye')}
            />
          )}
        </Field>
        {FIGURE_HINTS.map((hint) => {
          const input = FIGURE_INPUTS[hint.key];
          const marked = form.unavailable.includes(hint.key);
          return (
            <div key={hint.key} className="flex flex-col gap-1">
              <Field label={input.label ?? hint.label} tag={hint.key === 'employee_count' ? tags.employees : null}>
                {(id) => (
                  <input
                    id={id}
                    className={INPUT_CLASS}
                    type={input.type ?? 'text'}
                    min={input.type === 'number' ? 0 : undefined}
                    inputMode={input.type === 'number' ? undefined : 'decimal'}
                    placeholder={input.placeholder}
                    value={form[input.name]}
                    onChange={set(input.name)}
                  />
                )}
              </Field>
              <button
                type="button"
                aria-pressed={marked}
                className="self-start text-xs font-medium text-primary hover:underline"
                onClick={() => toggle(hint.key)}
              >
                {marked ? 'I do have this — use my entry' : 'I don\'t have this — suggest how to get it'}
              </button>
            </div>
          );
        })}
      </form>

      {FIGURE_HINTS.filter(({ key }) => form.unavailable.includes(key)).map((hint) => (
        <FigureHintCard key={hint.key} hint={hint} flagged />
      ))}

      {renderSidebar(
        <div className="flex flex-col gap-3 text-sm">
          {anyTag && (
            <p className="text-sky-800">
              ✦ Some fields were pulled from your files — the FYE is an estimate, please verify and fill in what&apos;s missing.
            </p>
          )}
          <p className="text-slate-700">
            {ready
              ? 'Ready — the engine will check each row and flag what\'s missing.'
              : 'Company name and financial year end are required.'}
          </p>
          <button type="button" className={PRIMARY_BUTTON} disabled={!ready} onClick={() => onComplete(buildClientProfile(form))}>
            Check compliance →
          </button>
        </div>,
      )}
    </div>
  );
}
