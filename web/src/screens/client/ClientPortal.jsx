import { useCallback, useEffect, useReducer, useRef, useState } from 'react';
import { cliClientForUser, cliDashboard, cliUpload, cliValidate, sendInvite } from '../../api/client.js';
import { engUpdateClient } from '../../api/engagements.js';
import Badge from '../../ui/Badge.jsx';
import Card from '../../ui/Card.jsx';
import Counter from '../../ui/Counter.jsx';
import { SelectField, TextField } from '../../ui/Field.jsx';
import { DEADLINE_STATUS_TONES, missingItemsText, toneFrom } from '../../ui/labels.js';
import { ActionNotices } from '../../ui/Notices.jsx';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../ui/styles.js';
import { trimmedOrNull } from '../../ui/text.js';
import { useAction } from '../../ui/useAction.js';
import ChecklistItems from '../shared/ChecklistItems.jsx';
import DocumentList from '../shared/DocumentList.jsx';
import { EMAIL_STATUS_TONES, portalFilingLabel, portalStatusBadge, timelineDot } from './portalLabels.js';
import { PORTAL_START, portalReducer } from './portalState.js';

// The portal loads itself again this often while it is shown, and whenever
// the window gets the focus, so the firm's work on this machine shows up.
export const PORTAL_REFRESH_MS = 15_000;

const NO_DASHBOARD_LISTS = { documents: [], signOffs: [], filings: [], deadlines: [], timeline: [], emailLogs: [] };

function ComplianceCard({ client, dashboard, busy, onRefresh }) {
  const { compliance } = dashboard;
  const badge = portalStatusBadge(compliance.status);
  return (
    <Card
      title={`Compliance status · ${client.name}`}
      actions={
        <button type="button" className={SECONDARY_BUTTON} disabled={busy} onClick={onRefresh}>
          Refresh
        </button>
      }
    >
      <p className="text-sm text-slate-700">
        Your engagement is <Badge tone={badge.tone}>{badge.label}</Badge>
        {compliance.readyForFiling && ' — everything is in place for filing.'}
      </p>
      <div className="mt-4 grid gap-3 sm:grid-cols-4">
        <Counter label="Documents" value={compliance.documents} />
        <Counter label="Auditor sign-offs" value={compliance.signOffs} />
        <Counter label="Overdue" value={compliance.overdue} tone="red" />
        <Counter label="Upcoming (≤30d)" value={compliance.upcoming} tone="amber" />
      </div>
    </Card>
  );
}

function ChecklistCard({ intake }) {
  let summary = null;
  if (!intake.complete) {
    summary =
      intake.missingCount > 0
        ? `${missingItemsText(intake.missingCount)} of ${intake.items.length}. Use "Upload document" to add them.`
        : 'Checklist pending — your audit firm has not uploaded anything yet.';
  }
  return (
    <Card
      title="Document checklist"
      note="The minimum document set your audit firm needs. Upload anything missing below."
      actions={
        intake.complete ? (
          <Badge tone="emerald">Complete — ready for audit</Badge>
        ) : (
          <Badge tone="amber">Incomplete</Badge>
        )
      }
    >
      <ChecklistItems items={intake.items} />
      {summary && <p className="mt-2 text-xs text-slate-600">{summary}</p>}
    </Card>
  );
}

function ProfileCard({ client, email, onEmail, onSave, onInvite, busy }) {
  const rows = [
    ['Company', client.name],
    ['Entity type', client.entityType],
    ['Registration no.', client.registrationNo],
    ['FYE', client.fye],
    ['Status', client.status],
  ];
  return (
    <Card title="My profile">
      <dl className="grid grid-cols-[max-content_1fr] gap-x-4 gap-y-1 text-sm">
        {rows.map(([label, value]) => (
          <div key={label} className="contents">
            <dt className="text-slate-500">{label}</dt>
            <dd className="break-words text-slate-900">{value || '—'}</dd>
          </div>
        ))}
      </dl>
      <div className="mt-4 flex flex-wrap items-end gap-2">
        <div className="min-w-48 flex-1">
          <TextField
            label="Email address"
            inputMode="email"
            placeholder="accounts@yourcompany.com.my"
            value={email}
            onChange={(e) => onEmail(e.target.value)}
            autoComplete="off"
          />
        </div>
        <button type="button" className={SECONDARY_BUTTON} disabled={busy} onClick={onSave}>
          Save
        </button>
      </div>
      <button
        type="button"
        className={`${PRIMARY_BUTTON} mt-3`}
        disabled={busy || email.trim() === ''}
        onClick={onInvite}
      >
        Send me my invite email
      </button>
    </Card>
  );
}

function FilingsCard({ filings, deadlines }) {
  return (
    <Card title="Filing confirmations & deadlines">
      {filings.length === 0 ? (
        <p className="text-sm text-slate-500">No filings recorded by the secretary yet.</p>
      ) : (
        <ul aria-label="Filings" className="flex flex-col gap-2 text-sm">
          {filings.map((filing) => {
            let stamp = `Created ${filing.createdAt}`;
            if (filing.confirmedAt) stamp = `Confirmed ${filing.confirmedAt}`;
            else if (filing.submittedAt) stamp = `Submitted ${filing.submittedAt}`;
            return (
              <li key={filing.id}>
                <p className="font-medium text-slate-900">{`${portalFilingLabel(filing.filingType)} — ${filing.status}`}</p>
                <p className="text-xs text-slate-500">{stamp}</p>
              </li>
            );
          })}
        </ul>
      )}
      {deadlines.length > 0 && (
        <ul aria-label="Deadlines" className="mt-4 flex flex-col gap-2 border-t border-slate-100 pt-3 text-sm">
          {deadlines.map((deadline) => (
            <li key={deadline.id} className="flex flex-wrap items-center justify-between gap-2">
              <span className="text-slate-700">{`${portalFilingLabel(deadline.filingType)} · due ${deadline.dueDate}`}</span>
              <Badge tone={toneFrom(DEADLINE_STATUS_TONES, deadline.status)}>{deadline.status}</Badge>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}

// The whole dashboard of a client user: the linked company's compliance,
// checklist, profile, documents, sign-offs, filings, timeline and mails, with
// its own e-mail address, invite, uploads and an AI review.
export default function ClientPortal({ userId }) {
  const action = useAction('client-portal');
  const { report, refreshQuietly } = action;
  const [state, dispatch] = useReducer(portalReducer, PORTAL_START);
  const tickets = useRef(0);
  const [provider, setProvider] = useState('groq');
  const [aiAnswer, setAiAnswer] = useState('');
  const { client, dashboard } = state;

  const loadPortal = useCallback(async () => {
    const ticket = ++tickets.current;
    dispatch({ type: 'loadStarted', ticket });
    const linked = await cliClientForUser(userId);
    dispatch({ type: 'clientFound', ticket, client: linked });
    if (!linked || ticket !== tickets.current) return;
    const answer = await cliDashboard(linked.id);
    dispatch({ type: 'dashboardLoaded', ticket, dashboard: answer });
  }, [userId]);

  useEffect(() => {
    loadPortal().catch(report);
    const refresh = () => refreshQuietly(loadPortal);
    const timer = setInterval(refresh, PORTAL_REFRESH_MS);
    window.addEventListener('focus', refresh);
    return () => {
      clearInterval(timer);
      window.removeEventListener('focus', refresh);
    };
  }, [loadPortal, report, refreshQuietly]);

  const saveEmail = () =>
    action.run(async () => {
      const updated = await engUpdateClient(client.id, trimmedOrNull(state.email));
      dispatch({ type: 'emailSaved', ticket: ++tickets.current, client: updated });
    }, 'Email saved.');

  const invite = () => action.run(() => sendInvite(client.id), (message) => message, { refresh: loadPortal });

  const upload = () =>
    action.run(
      () => cliUpload(client.id, userId),
      (answer) => answer.emailNote || `Uploaded "${answer.document.fileName}".`,
      { refresh: loadPortal },
    );

  const validate = () => {
    const chosenProvider = provider;
    action.run(
      async () => setAiAnswer(await cliValidate(client.id, chosenProvider)),
      `AI validation finished (${chosenProvider}).`,
      { refresh: loadPortal },
    );
  };

  const lists = dashboard ?? NO_DASHBOARD_LISTS;

  return (
    <div className="flex flex-col gap-6">
      <section className="flex flex-col gap-3 rounded-2xl border border-slate-200 bg-white p-6 shadow-sm">
        <div>
          <h2 className="text-lg font-semibold text-navy">Client compliance portal</h2>
          <p className="mt-1 text-sm text-slate-600">
            Track your engagement: documents, auditor sign-offs, filing confirmations and deadlines. Data updates
            automatically as your audit firm works on this machine.
          </p>
        </div>
        <ActionNotices action={action} />
      </section>

      {state.lookedUp && !client && (
        <p className="rounded-xl border border-slate-200 bg-white p-5 text-sm text-slate-600 shadow-sm">
          No client profile is linked to this account yet. Ask your accountant to create one in the desktop app.
        </p>
      )}

      {client && (
        <>
          {dashboard && (
            <div className="grid items-start gap-6 lg:grid-cols-2">
              <ComplianceCard client={client} dashboard={dashboard} busy={action.busy} onRefresh={() => action.run(loadPortal)} />
              <ChecklistCard intake={dashboard.intake} />
            </div>
          )}

          <div className="grid items-start gap-6 lg:grid-cols-2">
            <ProfileCard
              client={client}
              email={state.email}
              onEmail={(text) => dispatch({ type: 'emailTyped', text })}
              onSave={saveEmail}
              onInvite={invite}
              busy={action.busy}
            />
            <Card
              title="My documents"
              note="Upload PDF / Excel / scanned images. Scans are OCR'd locally with Tesseract."
              actions={
                <button type="button" className={PRIMARY_BUTTON} disabled={action.busy} onClick={upload}>
                  Upload document
                </button>
              }
            >
              <DocumentList documents={lists.documents} emptyText="No documents on file yet." />
            </Card>

            <Card title="Auditor sign-offs">
              {lists.signOffs.length === 0 ? (
                <p className="text-sm text-slate-500">No auditor sign-off yet.</p>
              ) : (
                <ul aria-label="Sign-offs" className="flex flex-col gap-1 text-sm text-slate-700">
                  {lists.signOffs.map((signOff) => (
                    <li key={signOff.id} className="break-words">
                      <strong className="font-semibold">{signOff.signedAt}</strong>
                      {' — '}
                      {signOff.note ?? 'no note'}
                    </li>
                  ))}
                </ul>
              )}
            </Card>
            <FilingsCard filings={lists.filings} deadlines={lists.deadlines} />

            <Card title="Compliance lifecycle">
              {lists.timeline.length === 0 ? (
                <p className="text-sm text-slate-500">No activity recorded yet.</p>
              ) : (
                <ol aria-label="Timeline" className="flex flex-col gap-2 text-sm">
                  {lists.timeline.map((item, index) => (
                    <li key={`${item.at}-${index}`} className="flex items-baseline gap-2">
                      <span aria-hidden="true" className={`inline-block h-2 w-2 shrink-0 rounded-full ${timelineDot(item.kind)}`} />
                      <span className="min-w-0 flex-1 break-words text-slate-800">{item.label}</span>
                      <span className="text-xs whitespace-nowrap text-slate-500">{item.at}</span>
                    </li>
                  ))}
                </ol>
              )}
            </Card>
            <Card title="Emails sent to you">
              {lists.emailLogs.length === 0 ? (
                <p className="text-sm text-slate-500">No emails have been sent yet.</p>
              ) : (
                <ul aria-label="Emails" className="flex flex-col gap-2 text-sm">
                  {lists.emailLogs.map((mail) => (
                    <li key={mail.id} className="flex flex-wrap items-start justify-between gap-2">
                      <span className="min-w-0">
                        <span className="block font-medium break-words text-slate-900">{mail.subject}</span>
                        <span className="block text-xs break-words text-slate-500">
                          {`${mail.emailType} · ${mail.recipient || 'no recipient'} · ${mail.createdAt}`}
                        </span>
                      </span>
                      <Badge tone={toneFrom(EMAIL_STATUS_TONES, mail.status)}>{mail.status}</Badge>
                    </li>
                  ))}
                </ul>
              )}
            </Card>
          </div>

          <Card
            title="AI validation (free tier)"
            note="Groq / Hugging Face review your engagement and separate critical issues from compliant data."
          >
            <div className="flex flex-wrap items-end gap-2">
              <div className="w-56">
                <SelectField label="AI provider" value={provider} onChange={(e) => setProvider(e.target.value)}>
                  <option value="groq">Groq</option>
                  <option value="hf">Hugging Face</option>
                </SelectField>
              </div>
              <button type="button" className={PRIMARY_BUTTON} disabled={action.busy} onClick={validate}>
                Run validation
              </button>
            </div>
            {aiAnswer && (
              <pre className="mt-4 max-h-96 overflow-auto rounded-lg bg-slate-900 p-3 font-mono text-xs whitespace-pre-wrap text-slate-100">
                {aiAnswer}
              </pre>
            )}
          </Card>
        </>
      )}
    </div>
  );
}
