import { secGovernanceAdd, secGovernanceUpdate } from '../../api/secretary.js';
import Card from '../../ui/Card.jsx';
import { SelectField, TextAreaField, TextField } from '../../ui/Field.jsx';
import { INPUT_CLASS, PRIMARY_BUTTON, SMALL_BUTTON } from '../../ui/styles.js';
import { trimmedOrNull } from '../../ui/text.js';
import { GOVERNANCE_RECORD_TYPES, governanceTypeLabel } from './secretaryLabels.js';

function recordLine(record) {
  const effective = record.effectiveDate ? ` · eff. ${record.effectiveDate}` : '';
  return `${governanceTypeLabel(record.recordType)}${effective} · ${record.createdAt}`;
}

// editors: the open editors' texts by record id. An editor starts from the
// record as now listed and closes only when its update succeeds, so a
// refused update loses nothing typed.
export default function GovernanceTab({ action, chosen, userId, reload, scope, records, form, setForm, editors, setEditors }) {
  const setField = (key) => (event) => setForm((f) => ({ ...f, [key]: event.target.value }));

  const add = (event) => {
    event.preventDefault();
    if (!chosen) return action.refuse('Select a client first.');
    const req = {
      clientId: chosen.id,
      recordType: form.recordType,
      title: form.title,
      detail: trimmedOrNull(form.detail),
      effectiveDate: trimmedOrNull(form.effectiveDate),
      updatedBy: userId,
    };
    return action.run(
      async () => {
        await secGovernanceAdd(req);
        setForm((f) => ({ ...f, title: '', detail: '', effectiveDate: '' }));
      },
      'Governance record added.',
      { refresh: reload },
    );
  };

  const toggleEditor = (record) =>
    setEditors((open) => {
      const next = { ...open };
      if (record.id in next) delete next[record.id];
      else next[record.id] = record.detail ?? '';
      return next;
    });

  const saveEditor = (record) =>
    action.run(
      async () => {
        await secGovernanceUpdate(record.id, trimmedOrNull(editors[record.id]), userId);
        setEditors((open) => {
          const next = { ...open };
          delete next[record.id];
          return next;
        });
      },
      `Governance record #${record.id} updated.`,
      { refresh: reload },
    );

  return (
    <Card title={`Governance register ${scope}`}>
      <form onSubmit={add} aria-label="New governance record" className="grid gap-4 sm:grid-cols-2">
        <SelectField label="Record type" value={form.recordType} onChange={setField('recordType')}>
          {Object.entries(GOVERNANCE_RECORD_TYPES).map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </SelectField>
        <TextField
          label="Effective date (optional)"
          placeholder="e.g. 2026-06-30"
          value={form.effectiveDate}
          onChange={setField('effectiveDate')}
          autoComplete="off"
        />
        <div className="sm:col-span-2">
          <TextField
            label="Title *"
            placeholder="e.g. Director – Tan Mei Ling"
            value={form.title}
            onChange={setField('title')}
            autoComplete="off"
          />
        </div>
        <div className="sm:col-span-2">
          <TextAreaField label="Detail (optional)" rows={2} value={form.detail} onChange={setField('detail')} />
        </div>
        <div className="sm:col-span-2">
          <button type="submit" className={PRIMARY_BUTTON} disabled={action.busy || !chosen}>
            Add record
          </button>
        </div>
      </form>

      <section aria-labelledby="governance-records" className="mt-6 flex flex-col gap-3">
        <h3 id="governance-records" className="text-sm font-semibold text-navy">
          Records
        </h3>
        {records.length === 0 ? (
          <p className="text-sm text-slate-500">No governance records yet.</p>
        ) : (
          <ul aria-label="Governance records" className="flex flex-col gap-2">
            {records.map((record) => {
              const editing = record.id in editors;
              return (
                <li key={record.id} className="rounded-lg border border-slate-200 px-3 py-2 text-sm">
                  <div className="flex flex-wrap items-start justify-between gap-2">
                    <div className="min-w-0">
                      <strong className="font-semibold break-words text-slate-900">{record.title}</strong>
                      <p className="text-xs text-slate-500">{recordLine(record)}</p>
                    </div>
                    <button type="button" className={SMALL_BUTTON} disabled={action.busy} onClick={() => toggleEditor(record)}>
                      {editing ? 'Cancel' : 'Edit'}
                    </button>
                  </div>
                  {editing ? (
                    <div className="mt-2 flex flex-col gap-2">
                      <textarea
                        aria-label={`Detail of ${record.title}`}
                        rows={3}
                        value={editors[record.id]}
                        onChange={(e) => setEditors((open) => ({ ...open, [record.id]: e.target.value }))}
                        className={INPUT_CLASS}
                      />
                      <div>
                        <button type="button" className={PRIMARY_BUTTON} disabled={action.busy} onClick={() => saveEditor(record)}>
                          Save
                        </button>
                      </div>
                    </div>
                  ) : (
                    record.detail && <p className="mt-1 break-words whitespace-pre-wrap text-slate-700">{record.detail}</p>
                  )}
                </li>
              );
            })}
          </ul>
        )}
      </section>
    </Card>
  );
}
