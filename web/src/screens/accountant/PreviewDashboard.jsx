import { useCallback, useEffect, useState } from 'react';
import { accPreview, accRelease, accSaveReview } from '../../api/accounts.js';
import { engListClients } from '../../api/engagements.js';
import Badge from '../../ui/Badge.jsx';
import ClientChoiceButton from '../../ui/ClientChoiceButton.jsx';
import { SelectField, TextAreaField } from '../../ui/Field.jsx';
import { ActionNotices } from '../../ui/Notices.jsx';
import { INPUT_CLASS, PRIMARY_BUTTON } from '../../ui/styles.js';
import { useAction } from '../../ui/useAction.js';
import { trimmedOrNull } from '../../ui/text.js';
import ComplianceItemBlock from '../shared/ComplianceItemBlock.jsx';
import { clientDetailLine } from '../shared/intakeTexts.js';
import {
  ENTITY_CLASS_LABELS,
  ENTITY_OVERRIDE_CHOICES,
  ITEM_STATUS_STYLES,
  entityClassHeading,
} from '../shared/reviewLabels.js';

export const SUMMARY_BANNERS = {
  compliant: { text: 'All checklist items compliant — ready to release', className: 'border-emerald-200 bg-emerald-50 text-emerald-800' },
  missing: { text: 'Missing items — complete the checklist before release', className: 'border-amber-200 bg-amber-50 text-amber-900' },
  non_compliant: { text: 'Non-compliant — overdue deadlines require attention', className: 'border-red-200 bg-red-50 text-red-800' },
  excluded: { text: 'Public listed company — out of scope', className: 'border-slate-700 bg-slate-800 text-white' },
};
const summaryBanner = (summary) => (Object.hasOwn(SUMMARY_BANNERS, summary) ? SUMMARY_BANNERS[summary] : SUMMARY_BANNERS.missing);

function entityLabelOf(preview) {
  if (preview.entityLabel) return preview.entityLabel;
  if (Object.hasOwn(ENTITY_CLASS_LABELS, preview.entityClass)) return ENTITY_CLASS_LABELS[preview.entityClass];
  return '—';
}

// The corrections as the last answer holds them.
const correctionsOf = (preview) => ({
  entityOverride: preview.entityOverride ?? '',
  note: preview.reviewNote ?? '',
  itemOverrides: { ...(preview.itemOverrides ?? {}) },
});

function ClientList({ clients, chosenId, onChoose, firmName }) {
  return (
    <section aria-label="Clients" className="flex flex-col gap-3 rounded-xl border border-slate-200 bg-white p-4 shadow-sm">
      <h2 className="text-sm font-semibold text-navy">Clients{firmName ? ` · ${firmName}` : ''}</h2>
      {clients.length === 0 ? (
        <p className="text-sm text-slate-500">No clients yet — create one in the intake / documents view.</p>
      ) : (
        <ul aria-label="Client list" className="flex flex-col gap-2">
          {clients.map((client) => (
            <li key={client.id}>
              <ClientChoiceButton
                client={client}
                chosen={client.id === chosenId}
                onChoose={onChoose}
                badge={client.releasedAt && <Badge tone="emerald">Released</Badge>}
                detail={clientDetailLine(client)}
              />
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

function ViewModeSwitch({ mode, onMode }) {
  return (
    <div role="group" aria-label="View mode" className="inline-flex overflow-hidden rounded-lg border border-slate-300">
      {[
        ['preview', 'Preview'],
        ['draft', 'Draft'],
      ].map(([key, label]) => (
        <button
          key={key}
          type="button"
          aria-pressed={mode === key}
          onClick={() => onMode(key)}
          className={`px-3 py-1.5 text-sm font-medium ${mode === key ? 'bg-primary text-white' : 'bg-white text-slate-700 hover:bg-slate-100'}`}
        >
          {label}
        </button>
      ))}
    </div>
  );
}

function Chip({ done, doneText, notText }) {
  return (
    <span
      className={`inline-flex rounded-full border px-2.5 py-0.5 text-xs font-semibold ${
        done ? 'border-emerald-200 bg-emerald-50 text-emerald-700' : 'border-slate-200 bg-slate-100 text-slate-600'
      }`}
    >
      {done ? doneText : notText}
    </span>
  );
}

function ChecklistCard({ preview, mode, itemOverrides, onOverride }) {
  const heading = preview.outOfScope ? 'Compliance checklist' : `Compliance checklist · ${entityClassHeading(preview.entityClass)}`;
  return (
    <section aria-label="Compliance checklist" className="flex flex-col gap-2 rounded-xl border border-slate-200 bg-white p-4 shadow-sm">
      <h3 className="text-sm font-semibold text-navy">{heading}</h3>
      {preview.items.length === 0 ? (
        <p className="text-sm text-slate-500">No checklist applies (out of scope).</p>
      ) : (
        <ul className="flex flex-col gap-2">
          {preview.items.map((item) => {
            const status = Object.hasOwn(itemOverrides, item.key) ? itemOverrides[item.key] : item.status;
            return (
              <ComplianceItemBlock key={item.key} item={item} status={status}>
                {mode === 'draft' && (
                  <select
                    aria-label={`Override status for ${item.label}`}
                    className={`${INPUT_CLASS} mt-2 max-w-xs`}
                    value={Object.hasOwn(ITEM_STATUS_STYLES, status) ? status : 'missing'}
                    onChange={(event) => onOverride(item.key, event.target.value)}
                  >
                    {Object.entries(ITEM_STATUS_STYLES).map(([key, style]) => (
                      <option key={key} value={key}>
                        {style.icon} {style.label}
                      </option>
                    ))}
                  </select>
                )}
              </ComplianceItemBlock>
            );
          })}
        </ul>
      )}
    </section>
  );
}

function DocumentsCard({ reports }) {
  return (
    <section aria-label="Preview bundle · documents on file" className="flex flex-col gap-2 rounded-xl border border-slate-200 bg-white p-4 shadow-sm">
      <h3 className="text-sm font-semibold text-navy">Preview bundle · documents on file</h3>
      {reports.length === 0 ? (
        <p className="text-sm text-slate-500">No documents on file yet.</p>
      ) : (
        <ul className="flex flex-col gap-1 text-sm">
          {reports.map((document) => (
            <li key={document.id} className="flex justify-between gap-3">
              <span className="break-words text-slate-800">{document.fileName}</span>
              <span className="whitespace-nowrap text-xs text-slate-500">{document.createdAt}</span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

function DraftCard({ preview, corrections, onChange, busy, onSave }) {
  return (
    <section aria-label="Draft corrections (before release)" className="flex flex-col gap-3 rounded-xl border border-slate-200 bg-white p-4 shadow-sm">
      <h3 className="text-sm font-semibold text-navy">Draft corrections (before release)</h3>
      <SelectField
        label="Entity type override"
        value={corrections.entityOverride}
        onChange={(event) => onChange({ entityOverride: event.target.value })}
      >
        <option value="">Auto-detected ({preview.client.entityType || 'unspecified'})</option>
        {ENTITY_OVERRIDE_CHOICES.map((key) => (
          <option key={key} value={key}>
            {ENTITY_CLASS_LABELS[key]}
          </option>
        ))}
      </SelectField>
      <TextAreaField
        label="Review note"
        rows={3}
        placeholder="e.g. awaiting final signed FS from the client"
        value={corrections.note}
        onChange={(event) => onChange({ note: event.target.value })}
      />
      <div>
        <button type="button" className={PRIMARY_BUTTON} disabled={busy} onClick={onSave}>
          {busy ? 'Saving…' : 'Save draft'}
        </button>
      </div>
    </section>
  );
}

function ReleaseCard({ preview, busy, onRelease }) {
  let label = 'Confirm & Release';
  if (preview.released) label = 'Released to auditor ✓';
  else if (busy) label = 'Releasing…';
  return (
    <section aria-label="Confirm & Release" className="flex flex-col gap-2 rounded-xl border border-slate-200 bg-white p-4 shadow-sm">
      <h3 className="text-sm font-semibold text-navy">Confirm &amp; Release</h3>
      <p className="text-xs text-slate-500">
        Requires every checklist item to be compliant plus the preview and compliance confirmations (set in the Upload → Company
        situation flow).
      </p>
      <div className="flex flex-wrap gap-2">
        <Chip done={preview.previewConfirmed} doneText="✓ Preview confirmed" notText="Preview not confirmed" />
        <Chip done={preview.complianceValidated} doneText="✓ Compliance validated" notText="Compliance not validated" />
      </div>
      <div>
        <button type="button" className={PRIMARY_BUTTON} disabled={busy || !preview.releaseAllowed} onClick={onRelease}>
          {label}
        </button>
      </div>
      {!preview.releaseAllowed && !preview.outOfScope && (
        <p className="text-xs text-amber-800">
          Release is blocked: confirm the preview + validate compliance in the Upload → Company situation flow, and make sure every
          checklist item is compliant.
        </p>
      )}
    </section>
  );
}

// The accountant's first tab: each client's accounts preview, corrected in
// draft and released to the auditor once the back end allows it.
export default function PreviewDashboard({ userId, firmId, firmName }) {
  const [chosen, setChosen] = useState(null);
  // Answers are applied only to the client they were for.
  const action = useAction('preview', chosen?.id ?? null);
  const { run, report, clear, busy, ask, holds } = action;
  const [clients, setClients] = useState([]);
  const [preview, setPreview] = useState(null);
  const [mode, setMode] = useState('preview');
  const [corrections, setCorrections] = useState({ entityOverride: '', note: '', itemOverrides: {} });

  const loadClients = useCallback(() => engListClients(firmId ?? null).then(setClients), [firmId]);

  useEffect(() => {
    loadClients().catch(report);
  }, [loadClients, report]);

  const showPreview = (answer) => {
    setPreview(answer);
    setCorrections(correctionsOf(answer));
  };

  const choose = (client) => {
    setChosen(client);
    clear();
    const request = ask(client.id);
    accPreview(client.id).then(
      (answer) => {
        if (holds(request)) showPreview(answer);
      },
      (failure) => {
        if (!holds(request)) return;
        setPreview(null);
        report(failure);
      },
    );
  };

  const save = () => {
    const req = {
      clientId: preview.client.id,
      entityOverride: trimmedOrNull(corrections.entityOverride),
      note: trimmedOrNull(corrections.note),
      itemOverrides: corrections.itemOverrides,
      userId,
    };
    run(() => accSaveReview(req), 'Draft corrections saved.', { for: req.clientId, apply: showPreview });
  };

  const release = () => {
    const clientId = preview.client.id;
    run(() => accRelease(clientId, userId), (answer) => `Released "${answer.client.name}" to the auditor.`, {
      for: clientId,
      apply: setPreview,
      refresh: loadClients,
    }).then((outcome) => {
      // Another client is shown by now, but the list still gets its badge.
      if (outcome.stale && !outcome.error) loadClients().catch(report);
    });
  };

  return (
    <div className="flex flex-col gap-4">
      <section aria-labelledby="preview-dashboard-heading" className="flex flex-col gap-3 rounded-xl border border-slate-200 bg-white p-5 shadow-sm">
        <div>
          <h2 id="preview-dashboard-heading" className="text-base font-semibold text-navy">
            Accountant · Preview Dashboard
          </h2>
          <p className="mt-1 text-sm text-slate-500">
            Review each client’s compliance bundle, correct it in draft, then Confirm &amp; Release to grant the auditor access. Public
            listed companies are excluded.
          </p>
        </div>
        <ActionNotices action={action} />
      </section>

      <div className="grid gap-4 lg:grid-cols-[18rem_1fr]">
        <ClientList clients={clients} chosenId={chosen?.id} onChoose={choose} firmName={firmName} />
        <div className="flex min-w-0 flex-col gap-4">
          {!preview ? (
            <p className="rounded-xl border border-dashed border-slate-300 bg-white p-6 text-sm text-slate-500">
              Select a client on the left to preview its compliance bundle.
            </p>
          ) : (
            <>
              <section aria-label="Client preview" className="flex flex-col gap-3 rounded-xl border border-slate-200 bg-white p-4 shadow-sm">
                <div className="flex flex-wrap items-start justify-between gap-3">
                  <div className="min-w-0">
                    <h3 className="text-lg font-semibold break-words text-navy">{preview.client.name}</h3>
                    <p className="text-sm text-slate-600">{entityLabelOf(preview)}</p>
                    {preview.released && <Badge tone="emerald">Released {preview.releasedAt}</Badge>}
                  </div>
                  <ViewModeSwitch mode={mode} onMode={setMode} />
                </div>
                {preview.outOfScope ? (
                  <p className="text-sm text-slate-700">Public listed companies are outside Orvelline’s compliance scope.</p>
                ) : (
                  <p className={`rounded-lg border px-3 py-2 text-sm font-medium ${summaryBanner(preview.summary).className}`}>
                    {summaryBanner(preview.summary).text}
                  </p>
                )}
              </section>

              <ChecklistCard
                preview={preview}
                mode={mode}
                itemOverrides={corrections.itemOverrides}
                onOverride={(key, status) =>
                  setCorrections((now) => ({ ...now, itemOverrides: { ...now.itemOverrides, [key]: status } }))
                }
              />

              {mode === 'preview' ? (
                <DocumentsCard reports={preview.reports} />
              ) : (
                <DraftCard
                  preview={preview}
                  corrections={corrections}
                  onChange={(change) => setCorrections((now) => ({ ...now, ...change }))}
                  busy={busy}
                  onSave={save}
                />
              )}

              <ReleaseCard preview={preview} busy={busy} onRelease={release} />
            </>
          )}
        </div>
      </div>
    </div>
  );
}
