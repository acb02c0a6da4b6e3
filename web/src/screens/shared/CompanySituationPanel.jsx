import { useEffect, useRef, useState } from 'react';
import { accRelease } from '../../api/accounts.js';
import { sitConfirmPreview, sitPreview, sitSaveFigures, sitValidateCompliance } from '../../api/situation.js';
import Badge from '../../ui/Badge.jsx';
import { ActionNotices } from '../../ui/Notices.jsx';
import { moneyText } from '../../ui/money.js';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../ui/styles.js';
import { useAction } from '../../ui/useAction.js';
import AmountField from './AmountField.jsx';
import ComplianceItemBlock from './ComplianceItemBlock.jsx';
import {
  ENTITY_CLASS_LABELS,
  groupNotesByCategory,
  growthText,
  insightCategoryLabel,
  netPositionText,
  severityTone,
} from './reviewLabels.js';

const FIGURE_FIELDS = [
  ['revenueCents', 'Revenue (RM)'],
  ['expensesCents', 'Expenses (RM)'],
  ['netCents', 'Net profit / loss (RM)'],
  ['cashCents', 'Cash & equivalents (RM)'],
  ['retainedEarningsCents', 'Retained earnings (RM)'],
  ['lastYearRevenueCents', 'Last year revenue (RM)'],
  ['lastYearExpensesCents', 'Last year expenses (RM)'],
  ['lastYearNetCents', 'Last year net (RM)'],
];

const NO_FIGURES = Object.fromEntries(FIGURE_FIELDS.map(([key]) => [key, 0]));

// The editable figures of an answer. Last year's expenses are the saved sum,
// so saving without retyping them keeps it.
function figuresOf(financial) {
  return Object.fromEntries(FIGURE_FIELDS.map(([key]) => [key, Number(financial?.[key] ?? 0)]));
}

const NOTE_TONES = {
  red: 'border-red-200 bg-red-50 text-red-900',
  amber: 'border-amber-200 bg-amber-50 text-amber-900',
  slate: 'border-slate-200 bg-slate-50 text-slate-800',
};

function Tile({ label, value }) {
  return (
    <div className="rounded-lg border border-slate-200 bg-white px-3 py-2">
      <p className="text-xs font-semibold tracking-wide text-slate-500 uppercase">{label}</p>
      <p className="mt-0.5 text-lg font-bold text-navy tabular-nums">{value}</p>
    </div>
  );
}

function Section({ title, children }) {
  return (
    <section aria-label={title} className="flex flex-col gap-2">
      <h3 className="text-sm font-semibold text-navy">{title}</h3>
      {children}
    </section>
  );
}

function FinancialSection({ financial, figures }) {
  return (
    <Section title="Financial situation">
      <p className="rounded-lg border border-blue-200 bg-blue-50 px-3 py-2 text-sm text-blue-900">
        {netPositionText(figures.netCents)}
      </p>
      <div className="grid gap-2 sm:grid-cols-4">
        <Tile label="Revenue" value={moneyText(figures.revenueCents)} />
        <Tile label="Expenses" value={moneyText(figures.expensesCents)} />
        <Tile label="Revenue vs last year" value={growthText(financial.revenueGrowthPct)} />
        <Tile label="Expenses vs last year" value={growthText(financial.expenseGrowthPct)} />
      </div>
      <p className={`text-sm ${financial.cashFlow === 'negative' ? 'font-bold text-red-700' : 'text-slate-700'}`}>
        {financial.cashFlowMessage}
      </p>
      <p className="text-sm text-slate-700">{financial.retainedEarningsNote}</p>
    </Section>
  );
}

function AdvisoryNotes({ notes }) {
  const groups = groupNotesByCategory(notes);
  return (
    <Section title="Advisory notes">
      {groups.length === 0 && <p className="text-sm text-slate-500">No advisory items — everything looks compliant.</p>}
      {groups.map((group) => (
        <div key={group.category} className="flex flex-col gap-2">
          <h4 className="text-xs font-semibold tracking-wide text-slate-500 uppercase">{insightCategoryLabel(group.category)}</h4>
          <ul className="flex flex-col gap-2">
            {group.notes.map((note, index) => (
              <li
                key={`${note.title}-${index}`}
                data-severity={note.severity}
                className={`rounded-lg border px-3 py-2 text-sm ${NOTE_TONES[severityTone(note.severity)]}`}
              >
                <p className="font-bold">{note.title}</p>
                <p className="mt-0.5 break-words whitespace-pre-wrap">{note.body}</p>
              </li>
            ))}
          </ul>
        </div>
      ))}
    </Section>
  );
}

// A confirmation the back end keeps: pressed, and saying so, once given.
function ConfirmationButton({ done, doneText, text, disabled, onClick }) {
  return (
    <button
      type="button"
      aria-pressed={done}
      className={done ? `${SECONDARY_BUTTON} border-emerald-300 bg-emerald-50 text-emerald-800` : SECONDARY_BUTTON}
      disabled={disabled}
      onClick={onClick}
    >
      {done ? doneText : text}
    </button>
  );
}

function ActionBar({ situation, busy, onAction }) {
  const inScope = !situation.outOfScope;
  return (
    <section aria-label="What would you like to do with these uploaded files?" className="flex flex-col gap-2 border-t border-slate-200 pt-4">
      <h3 className="text-sm font-semibold text-navy">What would you like to do with these uploaded files?</h3>
      <div className="flex flex-wrap gap-2">
        <ConfirmationButton
          done={situation.previewConfirmed}
          doneText="✓ Preview confirmed"
          text="Preview draft report"
          disabled={busy || !inScope}
          onClick={() => onAction('confirm')}
        />
        <ConfirmationButton
          done={situation.complianceValidated}
          doneText="✓ Compliance validated"
          text="Validate compliance"
          disabled={busy || !inScope}
          onClick={() => onAction('validate')}
        />
        <button type="button" className={SECONDARY_BUTTON} disabled={busy} onClick={() => onAction('save')}>
          Save as draft
        </button>
        <button
          type="button"
          className={PRIMARY_BUTTON}
          disabled={busy || !situation.releaseAllowed}
          onClick={() => onAction('release')}
        >
          {situation.released ? 'Released to auditor ✓' : 'Release to auditor'}
        </button>
      </div>
      {!situation.releaseAllowed && inScope && (
        <p className="text-xs text-slate-500">
          Release unlocks after: all checklist items compliant, Preview confirmed, and Compliance validated.
        </p>
      )}
    </section>
  );
}

// One client's financial situation with the accountant's corrections,
// confirmations and release. Shown under the bulk intake for the chosen client;
// `reads` rises after every upload that touched the client, which reads the
// situation again.
export default function CompanySituationPanel({ clientId, clientName, userId, reads = 0 }) {
  const action = useAction('situation', clientId);
  const { report, clear, run, busy, ask, holds } = action;
  const [situation, setSituation] = useState(null);
  const [figures, setFigures] = useState(NO_FIGURES);
  // Figures typed since the last read or save: a read does not replace them.
  const figuresTyped = useRef(false);

  useEffect(() => {
    const request = ask(clientId);
    clear();
    // A read again keeps the situation shown until the answer; another client's goes.
    setSituation((shown) => (shown?.client?.id === clientId ? shown : null));
    sitPreview(clientId).then(
      (answer) => {
        if (!holds(request)) return;
        setSituation(answer);
        if (!figuresTyped.current) setFigures(figuresOf(answer.financial));
      },
      (failure) => {
        if (!holds(request)) return;
        setSituation(null);
        report(failure);
      },
    );
  }, [clientId, reads, clear, report, ask, holds]);

  const ACTIONS = {
    save: [() => sitSaveFigures({ clientId, figures, userId }), 'Financial figures saved.'],
    confirm: [() => sitConfirmPreview(clientId, userId), 'Preview draft confirmed.'],
    validate: [() => sitValidateCompliance(clientId, userId), 'Compliance validated against Malaysian law.'],
    release: [
      async () => {
        await accRelease(clientId, userId);
        return sitPreview(clientId);
      },
      (answer) => `Released "${answer?.client?.name || 'client'}" to the auditor.`,
    ],
  };

  const onAction = (key) => {
    const [call, statusText] = ACTIONS[key];
    run(call, statusText, {
      for: clientId,
      apply: (answer) => {
        setSituation(answer);
        if (key === 'save') figuresTyped.current = false;
      },
    });
  };

  return (
    <section
      aria-labelledby="company-situation-heading"
      className="flex flex-col gap-4 rounded-xl border border-slate-200 bg-white p-5 shadow-sm"
    >
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0">
          <h2 id="company-situation-heading" className="text-base font-semibold text-navy">
            Company situation · {clientName}
          </h2>
          <p className="mt-1 text-sm text-slate-500">
            Auto-detected entity, compliance checklist, financial situation and advisory notes.
          </p>
        </div>
        {situation && (
          <Badge tone="primary" data-testid="entity-label">
            {situation.entityLabel}
          </Badge>
        )}
      </div>

      <ActionNotices action={action} />
      {!situation && !action.error && <p className="text-sm text-slate-500">Loading situation…</p>}

      {situation?.outOfScope && (
        <p className="text-sm text-slate-700">
          Public listed company — out of scope (
          {Object.hasOwn(ENTITY_CLASS_LABELS, situation.entityClass) ? ENTITY_CLASS_LABELS[situation.entityClass] : situation.entityLabel}
          ).
        </p>
      )}

      {situation && !situation.outOfScope && (
        <>
          <Section title="Compliance checklist">
            <ul className="flex flex-col gap-2">
              {situation.items.map((item) => (
                <ComplianceItemBlock key={item.key} item={item} />
              ))}
            </ul>
          </Section>

          <FinancialSection financial={situation.financial} figures={figures} />

          <details className="rounded-lg border border-slate-200 px-3 py-2">
            <summary className="cursor-pointer text-sm font-semibold text-navy">Edit financial figures (draft)</summary>
            <div className="mt-3 grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
              {FIGURE_FIELDS.map(([key, label]) => (
                <AmountField
                  key={key}
                  label={label}
                  cents={figures[key]}
                  onCents={(cents) => {
                    figuresTyped.current = true;
                    setFigures((now) => ({ ...now, [key]: cents }));
                  }}
                />
              ))}
            </div>
            <button type="button" className={`${PRIMARY_BUTTON} mt-3`} disabled={busy} onClick={() => onAction('save')}>
              {busy ? 'Saving…' : 'Save figures'}
            </button>
          </details>

          <AdvisoryNotes notes={situation.notes} />
        </>
      )}

      {situation && <ActionBar situation={situation} busy={busy} onAction={onAction} />}
    </section>
  );
}
