import {
  secConfirmFiling,
  secNotifyClient,
  secSaveFiling,
  secValidateFiling,
} from '../../api/secretary.js';
import Badge from '../../ui/Badge.jsx';
import Card from '../../ui/Card.jsx';
import { SelectField, TextAreaField } from '../../ui/Field.jsx';
import { toneFrom } from '../../ui/labels.js';
import { PRIMARY_BUTTON, SECONDARY_BUTTON, SMALL_BUTTON } from '../../ui/styles.js';
import { PAYLOAD_REFUSAL, readPayload } from './payload.js';
import { FILING_STATUS_TONES, FILING_STATUSES, FILING_TYPES, filingTypeLabel, PROVIDERS } from './secretaryLabels.js';

function FilingItem({ filing, provider, busy, onValidate, onConfirm, onNotify }) {
  return (
    <li className="rounded-lg border border-slate-200 px-3 py-3 text-sm">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <span className="flex items-center gap-2">
          <span className="font-semibold text-slate-900">{`#${filing.id} · ${filingTypeLabel(filing.filingType)}`}</span>
          <Badge tone={toneFrom(FILING_STATUS_TONES, filing.status)}>{filing.status}</Badge>
        </span>
        <span className="flex flex-wrap gap-2">
          <button type="button" className={SMALL_BUTTON} disabled={busy} onClick={onValidate}>
            {`Validate (${PROVIDERS[provider]})`}
          </button>
          {filing.status !== 'confirmed' && (
            <button type="button" className={SMALL_BUTTON} disabled={busy} onClick={onConfirm}>
              Confirm
            </button>
          )}
          <button type="button" className={SMALL_BUTTON} disabled={busy} onClick={onNotify}>
            Email client
          </button>
        </span>
      </div>
      <pre className="mt-2 overflow-x-auto rounded bg-slate-50 p-2 font-mono text-xs whitespace-pre-wrap text-slate-700">
        {JSON.stringify(filing.payload, null, 2)}
      </pre>
      {(filing.submittedAt || filing.confirmedAt) && (
        <p className="mt-1 flex flex-wrap gap-x-4 text-xs text-slate-500">
          {filing.submittedAt && <span>Submitted {filing.submittedAt}</span>}
          {filing.confirmedAt && <span>Confirmed {filing.confirmedAt}</span>}
        </p>
      )}
    </li>
  );
}

export default function FilingsTab({ action, chosen, userId, reload, scope, filings, form, setForm, provider, setProvider, output, setOutput }) {
  const guide = FILING_TYPES.find((type) => type.value === form.filingType)?.guide;
  const cannotSave = action.busy || !chosen;

  const save = (status) => {
    if (!chosen) return action.refuse('Select a client first.');
    const read = readPayload(form.payloadText);
    if (!read.ok) return action.refuse(PAYLOAD_REFUSAL);
    const req = { id: null, clientId: chosen.id, filingType: form.filingType, status, payload: read.payload, submittedBy: userId };
    return action.run(
      async () => {
        await secSaveFiling(req);
        setOutput('');
      },
      `Filing saved as "${status}".`,
      { refresh: reload },
    );
  };

  const validate = (filing) => {
    const chosenProvider = provider;
    action.run(
      async () => setOutput(await secValidateFiling(filing.id, chosenProvider)),
      `Validation finished (${chosenProvider}).`,
    );
  };

  const confirm = (filing) =>
    action.run(() => secConfirmFiling(filing.id, userId), `Filing #${filing.id} confirmed.`, { refresh: reload });

  const notify = (filing) => action.run(() => secNotifyClient(filing.id), (message) => message);

  return (
    <div className="flex flex-col gap-6">
      <Card title={chosen ? `Filing wizard · ${chosen.name}` : 'Filing wizard'} note={guide}>
        <div className="grid gap-4 sm:grid-cols-2">
          <SelectField
            label="Filing type"
            value={form.filingType}
            onChange={(e) => setForm((f) => ({ ...f, filingType: e.target.value }))}
          >
            {FILING_TYPES.map((type) => (
              <option key={type.value} value={type.value}>
                {type.label}
              </option>
            ))}
          </SelectField>
          <SelectField label="Status" value={form.status} onChange={(e) => setForm((f) => ({ ...f, status: e.target.value }))}>
            {FILING_STATUSES.map((status) => (
              <option key={status.value} value={status.value}>
                {status.label}
              </option>
            ))}
          </SelectField>
          <div className="sm:col-span-2">
            <TextAreaField
              label="Captured fields (JSON object)"
              rows={4}
              spellCheck={false}
              value={form.payloadText}
              onChange={(e) => setForm((f) => ({ ...f, payloadText: e.target.value }))}
              className="font-mono"
            />
          </div>
          <div className="flex flex-wrap gap-2 sm:col-span-2">
            <button type="button" className={PRIMARY_BUTTON} disabled={cannotSave} onClick={() => save(form.status)}>
              {`Save as ${form.status}`}
            </button>
            <button type="button" className={SECONDARY_BUTTON} disabled={cannotSave} onClick={() => save('submitted')}>
              Save & mark submitted
            </button>
          </div>
        </div>
      </Card>

      <Card title={`Filings ${scope}`}>
        {filings.length === 0 ? (
          <p className="text-sm text-slate-500">No filings recorded yet.</p>
        ) : (
          <ul aria-label="Filings" className="flex flex-col gap-3">
            {filings.map((filing) => (
              <FilingItem
                key={filing.id}
                filing={filing}
                provider={provider}
                busy={action.busy}
                onValidate={() => validate(filing)}
                onConfirm={() => confirm(filing)}
                onNotify={() => notify(filing)}
              />
            ))}
          </ul>
        )}
        {output && (
          <section aria-labelledby="validation-output" className="mt-4">
            <h3 id="validation-output" className="text-sm font-semibold text-navy">
              Validation output
            </h3>
            <pre className="mt-2 max-h-80 overflow-auto rounded-lg bg-slate-900 p-3 font-mono text-xs whitespace-pre-wrap text-slate-100">
              {output}
            </pre>
          </section>
        )}
        <div className="mt-4 max-w-xs">
          <SelectField label="Validation provider" value={provider} onChange={(e) => setProvider(e.target.value)}>
            <option value="groq">Groq (free tier)</option>
            <option value="hf">Hugging Face</option>
          </SelectField>
        </div>
      </Card>
    </div>
  );
}
