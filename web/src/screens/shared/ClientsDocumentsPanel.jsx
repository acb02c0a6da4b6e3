import { useCallback, useEffect, useRef, useState } from 'react';
import { engCreateClient, engListClients, engListDocuments, engListSignOffs, engSignOff } from '../../api/engagements.js';
import { intakeCompleteness, registerDocument } from '../../api/intake.js';
import { logError } from '../../errorLog/store.js';
import Badge from '../../ui/Badge.jsx';
import Card from '../../ui/Card.jsx';
import ClientChoiceButton from '../../ui/ClientChoiceButton.jsx';
import { TextField } from '../../ui/Field.jsx';
import { CLIENT_STATUS_TONES, missingItemsText, toneFrom } from '../../ui/labels.js';
import { ActionNotices } from '../../ui/Notices.jsx';
import { INPUT_CLASS, PRIMARY_BUTTON } from '../../ui/styles.js';
import { trimmedOrNull } from '../../ui/text.js';
import { useAction } from '../../ui/useAction.js';
import ChecklistItems from './ChecklistItems.jsx';
import DocumentList from './DocumentList.jsx';

const SOURCE = 'engagements';

const HEADERS = {
  accountant: {
    title: 'Accountant · clients & documents',
    text: 'Create client profiles, upload PDF/Excel/scanned documents (Tesseract OCR for images) and let the app auto-create clients from parsed files.',
  },
  auditor: {
    title: 'Auditor · review & sign-off',
    text: "Review the accountant's clients, their frozen ledgers and issue a digital sign-off recorded in SQLite.",
  },
};

const EMPTY_FORM = { name: '', registrationNo: '', entityType: '', fye: '', email: '' };
const NO_DETAIL = { documents: [], signOffs: [], checklist: null };

// Released by the accountant and still active: what the auditor's filter keeps.
export const isReadyForAudit = (client) => Boolean(client.releasedAt) && client.status === 'active';

export function clientLine(client) {
  const parts = [client.entityType, client.registrationNo, client.fye && `FYE ${client.fye}`].filter(Boolean);
  return parts.length ? parts.join(' · ') : '—';
}

function ClientButton({ client, selected, onChoose }) {
  return (
    <ClientChoiceButton
      client={client}
      chosen={selected}
      onChoose={onChoose}
      badge={
        client.releasedAt ? (
          <Badge tone="emerald">Ready for audit</Badge>
        ) : (
          <Badge tone={toneFrom(CLIENT_STATUS_TONES, client.status)}>{String(client.status).toUpperCase()}</Badge>
        )
      }
      detail={clientLine(client)}
    />
  );
}

function ChecklistSection({ checklist }) {
  let summary = null;
  if (!checklist.complete) {
    summary =
      checklist.missingCount > 0
        ? `${missingItemsText(checklist.missingCount)}.`
        : 'Checklist pending — no documents on file yet.';
  }
  return (
    <section aria-labelledby="intake-completeness" className="flex flex-col gap-2">
      <div className="flex items-center gap-2">
        <h3 id="intake-completeness" className="text-sm font-semibold text-navy">
          Intake completeness
        </h3>
        {checklist.complete && <Badge tone="emerald">Ready for audit</Badge>}
      </div>
      <ChecklistItems items={checklist.items} />
      {summary && <p className="text-xs text-slate-600">{summary}</p>}
    </section>
  );
}

function SignOffSection({ signOffs, note, onNote, onSignOff, busy }) {
  return (
    <section aria-labelledby="digital-sign-off" className="flex flex-col gap-2 border-t border-slate-100 pt-4">
      <h3 id="digital-sign-off" className="text-sm font-semibold text-navy">
        Digital sign-off
      </h3>
      <div className="flex flex-wrap gap-2">
        <input
          type="text"
          aria-label="Sign-off note"
          value={note}
          onChange={(e) => onNote(e.target.value)}
          placeholder="Sign-off note (e.g. 'Freeze verified')"
          className={`${INPUT_CLASS} min-w-48 flex-1`}
        />
        <button type="button" onClick={onSignOff} disabled={busy} className={PRIMARY_BUTTON}>
          Sign off
        </button>
      </div>
      <ul aria-label="Sign-offs" className="flex flex-col gap-1 text-sm text-slate-700">
        {signOffs.map((signOff) => (
          <li key={signOff.id} className="break-words">
            <strong className="font-semibold">{signOff.signedAt}</strong>
            {' — '}
            {signOff.note ?? 'no note'}
            {signOff.ledgerPath && ` (${signOff.ledgerPath})`}
          </li>
        ))}
      </ul>
    </section>
  );
}

// The clients of the user's home firm with their documents and intake
// checklist. mode "accountant" creates clients and adds documents; mode
// "auditor" does the same and adds the filter of released clients and the
// digital sign-off.
export default function ClientsDocumentsPanel({ mode, userId, firmId, firmName }) {
  const auditor = mode === 'auditor';
  const action = useAction(SOURCE);
  const { report } = action;
  const [clients, setClients] = useState([]);
  const [chosen, setChosen] = useState(null);
  const [detail, setDetail] = useState(NO_DETAIL);
  const [readyOnly, setReadyOnly] = useState(auditor);
  const [form, setForm] = useState(EMPTY_FORM);
  const [note, setNote] = useState('');
  // Each choice of a client gets a ticket; answers for an earlier choice are
  // dropped, so a slow answer never shows under another client's name.
  const detailTicket = useRef(0);
  const homeFirm = firmId ?? 0;

  const loadClients = useCallback(async () => setClients(await engListClients(firmId)), [firmId]);

  useEffect(() => {
    loadClients().catch(report);
  }, [loadClients, report]);

  // The documents and sign-offs together, then the checklist, whose failure
  // only leaves it out (it is still logged).
  const choose = useCallback(
    async (client) => {
      const ticket = ++detailTicket.current;
      const current = () => ticket === detailTicket.current;
      setChosen(client);
      setDetail(NO_DETAIL);
      try {
        const [documents, signOffs] = await Promise.all([engListDocuments(client.id), engListSignOffs(client.id)]);
        if (current()) setDetail({ documents, signOffs, checklist: null });
      } catch (failure) {
        if (current()) report(failure);
        return;
      }
      try {
        const checklist = await intakeCompleteness(client.id);
        if (current()) setDetail((shown) => ({ ...shown, checklist }));
      } catch (failure) {
        logError(SOURCE, failure);
      }
    },
    [report],
  );

  const setField = (key) => (event) => setForm((shown) => ({ ...shown, [key]: event.target.value }));

  const createClient = (event) => {
    event.preventDefault();
    const req = {
      firmId: homeFirm,
      name: form.name,
      registrationNo: trimmedOrNull(form.registrationNo),
      entityType: trimmedOrNull(form.entityType),
      fye: trimmedOrNull(form.fye),
      email: trimmedOrNull(form.email),
    };
    action.run(
      async () => {
        const created = await engCreateClient(req);
        setForm(EMPTY_FORM);
        return created;
      },
      (created) => `Client "${created.name}" created.`,
      { refresh: loadClients },
    );
  };

  const uploadDocument = () => {
    const req = { firmId: homeFirm, clientId: chosen?.id ?? null, autoCreateName: trimmedOrNull(form.name), uploadedBy: userId };
    const forChosen = req.clientId !== null;
    action.run(
      () => registerDocument(req),
      ({ client, document }) =>
        forChosen
          ? `Document "${document.fileName}" added to ${client.name}.`
          : `Document "${document.fileName}" added and client "${client.name}" auto-created.`,
      {
        refresh: async ({ client }) => {
          await loadClients();
          await choose(client);
        },
      },
    );
  };

  const signOff = () => {
    const client = chosen;
    action.run(
      async () => {
        // The back end names the client's ledger files, whose folder the page cannot see.
        const stored = await engSignOff({ clientId: client.id, auditorUserId: userId, ledgerPath: null, note: trimmedOrNull(note) });
        setNote('');
        return stored;
      },
      `Signed off "${client.name}" digitally.`,
      {
        refresh: async () => {
          const ticket = detailTicket.current;
          const signOffs = await engListSignOffs(client.id);
          if (ticket === detailTicket.current) setDetail((shown) => ({ ...shown, signOffs }));
        },
      },
    );
  };

  const shownClients = auditor && readyOnly ? clients.filter(isReadyForAudit) : clients;
  const header = HEADERS[auditor ? 'auditor' : 'accountant'];

  return (
    <div className="flex flex-col gap-6">
      <section className="flex flex-col gap-3 rounded-2xl border border-slate-200 bg-white p-6 shadow-sm">
        <div>
          <h2 className="text-lg font-semibold text-navy">{header.title}</h2>
          <p className="mt-1 text-sm text-slate-600">{header.text}</p>
        </div>
        <ActionNotices action={action} />
      </section>

      <div className="grid items-start gap-6 lg:grid-cols-[minmax(0,2fr)_minmax(0,3fr)]">
        <Card
          title={firmName ? `Clients · ${firmName}` : 'Clients'}
          actions={
            auditor && (
              <label className="flex items-center gap-2 text-sm text-slate-700">
                <input
                  type="checkbox"
                  role="switch"
                  checked={readyOnly}
                  onChange={(e) => setReadyOnly(e.target.checked)}
                  className="h-4 w-4 accent-primary"
                />
                Ready for audit only
              </label>
            )
          }
        >
          {shownClients.length === 0 ? (
            <p className="text-sm text-slate-500">
              {auditor && readyOnly
                ? 'No client has been released by the Accountant yet (Confirm & Release in the Preview Dashboard).'
                : 'No clients yet — create one or upload a document to auto-create.'}
            </p>
          ) : (
            <ul aria-label="Clients" className="flex flex-col gap-2">
              {shownClients.map((client) => (
                <li key={client.id}>
                  <ClientButton client={client} selected={chosen?.id === client.id} onChoose={choose} />
                </li>
              ))}
            </ul>
          )}

          <form onSubmit={createClient} aria-label="New client" className="mt-5 grid gap-3 border-t border-slate-100 pt-4 sm:grid-cols-2">
            <div className="sm:col-span-2">
              <TextField label="Client name *" value={form.name} onChange={setField('name')} autoComplete="off" />
            </div>
            <TextField label="Registration no." value={form.registrationNo} onChange={setField('registrationNo')} autoComplete="off" />
            <TextField label="Entity type" placeholder="e.g. Sdn Bhd" value={form.entityType} onChange={setField('entityType')} autoComplete="off" />
            <TextField label="FYE" placeholder="e.g. 2025-12-31" value={form.fye} onChange={setField('fye')} autoComplete="off" />
            <TextField
              label="Email (for invites)"
              inputMode="email"
              value={form.email}
              onChange={setField('email')}
              autoComplete="off"
            />
            <div className="sm:col-span-2">
              <button type="submit" disabled={action.busy} className={PRIMARY_BUTTON}>
                Create client
              </button>
            </div>
          </form>
        </Card>

        <Card
          title={chosen ? chosen.name : 'Documents'}
          note={
            chosen
              ? "Upload PDF / Excel / scanned images. Images are OCR'd locally with Tesseract."
              : 'Select a client on the left, or upload with a new name to auto-create one.'
          }
          actions={
            <button type="button" onClick={uploadDocument} disabled={action.busy} className={PRIMARY_BUTTON}>
              Upload document
            </button>
          }
        >
          {chosen && (
            <div className="flex flex-col gap-5">
              {detail.checklist && <ChecklistSection checklist={detail.checklist} />}
              <DocumentList documents={detail.documents} emptyText="No documents linked to this client yet." />
              {auditor && (
                <SignOffSection
                  signOffs={detail.signOffs}
                  note={note}
                  onNote={setNote}
                  onSignOff={signOff}
                  busy={action.busy}
                />
              )}
            </div>
          )}
        </Card>
      </div>
    </div>
  );
}
