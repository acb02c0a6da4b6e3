import { useCallback, useEffect, useRef, useState } from 'react';
import { authListFirms, authUserFirms } from '../../api/auth.js';
import { engListClients } from '../../api/engagements.js';
import { intakeBulkUpload, intakeCompleteness, intakeUploadPaths } from '../../api/intake.js';
import { secComplianceStatus } from '../../api/secretary.js';
import { subscribeToWindowDrags } from '../../bridge/windowDrops.js';
import Badge from '../../ui/Badge.jsx';
import ClientChoiceButton from '../../ui/ClientChoiceButton.jsx';
import { SelectField, TextField } from '../../ui/Field.jsx';
import { ActionNotices } from '../../ui/Notices.jsx';
import { PRIMARY_BUTTON } from '../../ui/styles.js';
import { useAction, useAnswerGate } from '../../ui/useAction.js';
import { toneFrom } from '../../ui/labels.js';
import CompanySituationPanel from './CompanySituationPanel.jsx';
import {
  CHECKLIST_STATUS_TONES,
  CLIENT_FILTERS,
  checklistForRole,
  clientDetailLine,
  clientStatusBadge,
  emptyClientsText,
  filteredClients,
  firmToChoose,
  missingLine,
  outcomeLine,
  roleUploadNote,
  statusHeading,
  statusLine,
  uploadArguments,
  uploadSummaryText,
} from './intakeTexts.js';

const UPLOAD_RUNNING = 'An upload is running — drop the files again when it ends.';
const FIRM_LOCKED = 'The firm can be changed when the upload ends.';

const CHECK_TONES = {
  emerald: 'border-emerald-200 bg-emerald-50 text-emerald-800',
  red: 'border-red-200 bg-red-50 text-red-800',
  slate: 'border-slate-200 bg-slate-50 text-slate-600',
};

// Per client id, whether the client is ready for filing; empty when the
// readiness cannot be read.
async function readinessMap() {
  try {
    const statuses = await secComplianceStatus(null);
    return new Map(statuses.map((status) => [status.clientId, status.readyForFiling === true]));
  } catch {
    return new Map();
  }
}

function Column({ title, children, actions }) {
  return (
    <section aria-label={title} className="flex min-w-0 flex-col gap-3 rounded-xl border border-slate-200 bg-white p-4 shadow-sm">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h3 className="text-sm font-semibold text-navy">{title}</h3>
        {actions}
      </div>
      {children}
    </section>
  );
}

function ClientColumn({ clients, chosenId, onChoose, role, filterOn, onFilter, readyForFiling, newName, onNewName }) {
  const filter = CLIENT_FILTERS[role];
  const shown = filteredClients(clients, role, filterOn, readyForFiling);
  const switchControl = filter && (
    <label className="flex items-center gap-2 text-xs font-medium text-slate-600">
      <input type="checkbox" role="switch" checked={filterOn} onChange={(event) => onFilter(event.target.checked)} />
      {filter.label}
    </label>
  );
  return (
    <Column title="Client" actions={switchControl}>
      {shown.length === 0 ? (
        <p className="text-sm text-slate-500">{emptyClientsText(filterOn)}</p>
      ) : (
        <ul aria-label="Clients" className="flex flex-col gap-2">
          {shown.map((client) => {
            const badge = clientStatusBadge(client.status);
            return (
              <li key={client.id}>
                <ClientChoiceButton
                  client={client}
                  chosen={client.id === chosenId}
                  onChoose={onChoose}
                  badge={<Badge tone={badge.tone}>{badge.label}</Badge>}
                  detail={clientDetailLine(client)}
                />
              </li>
            );
          })}
        </ul>
      )}
      <TextField
        label="…or new client name (auto-create)"
        placeholder="e.g. Maju Jaya Trading Sdn Bhd"
        value={newName}
        onChange={(event) => onNewName(event.target.value)}
      />
    </Column>
  );
}

function ChecklistColumn({ client, report, role }) {
  return (
    <Column title={`Required checklist${client ? ` · ${client.name}` : ''}`}>
      {!report ? (
        <p className="text-sm text-slate-500">Select a client to see the required checklist.</p>
      ) : (
        <>
          <ul aria-label="Required checklist" className="flex flex-col gap-2">
            {checklistForRole(report, role).map((item) => (
              <li
                key={item.key}
                data-status={item.status}
                className={`flex items-center justify-between gap-2 rounded-lg border px-3 py-2 text-sm ${
                  CHECK_TONES[toneFrom(CHECKLIST_STATUS_TONES, item.status)]
                }`}
              >
                <span>{item.label}</span>
                <span className="text-xs font-bold tracking-wide">{String(item.status).toUpperCase()}</span>
              </li>
            ))}
          </ul>
          <p className="text-sm text-slate-600">{missingLine(report)}</p>
        </>
      )}
    </Column>
  );
}

function ResultColumn({ result }) {
  return (
    <Column title="Last upload session">
      {!result ? (
        <p className="text-sm text-slate-500">Upload documents to see results here.</p>
      ) : (
        <ul aria-label="Upload results" className="flex flex-col gap-2 text-sm">
          {result.outcomes.map((outcome, index) => (
            <li key={`outcome-${index}`} className="rounded-lg border border-slate-200 px-3 py-2">
              <p className="font-semibold break-words text-slate-900">{outcome.fileName}</p>
              <p className="text-xs text-slate-600">{outcomeLine(outcome)}</p>
            </li>
          ))}
          {result.statuses.map((status, index) => (
            <li key={`status-${index}`} className="rounded-lg border border-primary/20 bg-primary/5 px-3 py-2">
              <p className="font-semibold break-words text-slate-900">{statusHeading(status)}</p>
              <p className="text-xs text-slate-600">{statusLine(status)}</p>
              {status.loginPending && <p className="mt-1 text-xs font-medium text-amber-800">{status.loginPending}</p>}
            </li>
          ))}
          {result.rejected.length > 0 && (
            <li className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-800">
              <p className="font-semibold">Rejected (role-scoped):</p>
              {result.rejected.map((name, index) => (
                <p key={index} className="text-xs break-words">
                  {name}
                </p>
              ))}
            </li>
          )}
          {result.rolesLinked.map((text, index) => (
            <li key={`linked-${index}`} className="text-xs break-words text-slate-600">
              ↳ {text}
            </li>
          ))}
        </ul>
      )}
    </Column>
  );
}

// Many documents at once for a firm: picked in the back end's dialog or
// dropped on the window, filed under a chosen or newly named client. Shows
// the firm's clients, the chosen client's checklist and the last upload;
// the accountant and the admin get the chosen client's situation below.
export default function BulkIntakePanel({ userId, role, firmId: homeFirmId, firmName: homeFirmName }) {
  const [firms, setFirms] = useState([]);
  const [firmId, setFirmId] = useState(homeFirmId ?? null);
  // An upload's answer belongs to the firm it was made for.
  const action = useAction('intake', firmId);
  const { run, report, busy } = action;
  const [clients, setClients] = useState([]);
  const [client, setClient] = useState(null);
  const checklists = useAnswerGate(client?.id ?? null);
  const [dropRefused, setDropRefused] = useState('');
  // Counts the uploads that touched the chosen client: its situation is read again.
  const [situationReads, setSituationReads] = useState(0);
  const [newName, setNewName] = useState('');
  const [checklist, setChecklist] = useState(null);
  const [result, setResult] = useState(null);
  const [filterOn, setFilterOn] = useState(false);
  const [readyForFiling, setReadyForFiling] = useState(() => new Map());
  const [dragging, setDragging] = useState(false);

  const firm = firms.find((f) => f.id === firmId);
  const firmName = firm?.name ?? (firmId === homeFirmId ? homeFirmName : null);

  useEffect(() => {
    const load = role === 'admin' ? authListFirms() : authUserFirms(userId);
    load.then((offered) => {
      setFirms(offered);
      setFirmId((chosen) => firmToChoose(offered, chosen));
    }, report);
  }, [role, userId, report]);

  const chooseClient = useCallback(
    (next) => {
      setClient(next);
      setNewName('');
      setChecklist(null);
      const request = checklists.ask(next.id);
      intakeCompleteness(next.id).then(
        (answer) => {
          if (checklists.holds(request)) setChecklist(answer);
        },
        () => {},
      );
    },
    [checklists],
  );

  const loadReadiness = useCallback(async () => {
    if (role === 'secretary') setReadyForFiling(await readinessMap());
  }, [role]);

  // A new firm: its clients, and nothing chosen or shown from the last one.
  useEffect(() => {
    if (firmId === null) return;
    let current = true;
    engListClients(firmId).then((answer) => {
      if (current) setClients(answer);
    }, report);
    setClient(null);
    setChecklist(null);
    setResult(null);
    setReadyForFiling(new Map());
    loadReadiness();
    return () => {
      current = false;
    };
  }, [firmId, report, loadReadiness]);

  // After an upload, the first client it filed under is chosen (else the
  // chosen one stays when the upload touched it) and its checklist and
  // situation are read again.
  const upload = useCallback(
    (sources) => {
      if (firmId === null) return;
      // Files dropped while an upload runs are not thrown away unseen.
      const refuseDrop = () => sources && setDropRefused(UPLOAD_RUNNING);
      if (busy) {
        refuseDrop();
        return;
      }
      setDropRefused('');
      const args = uploadArguments({ firmId, user: { userId, role }, clientId: client?.id, newClientName: newName });
      const call = sources ? () => intakeUploadPaths(args, sources) : () => intakeBulkUpload(args);
      const chosenId = client?.id;
      run(call, uploadSummaryText, {
        for: firmId,
        refresh: async (answer) => {
          setResult(answer);
          const listed = await engListClients(firmId);
          setClients(listed);
          await loadReadiness();
          const touched = answer.statuses.map((status) => status.clientId);
          const next =
            listed.find((c) => c.id === touched[0]) ?? (touched.includes(chosenId) ? listed.find((c) => c.id === chosenId) : null);
          if (next) {
            chooseClient(next);
            setSituationReads((count) => count + 1);
          }
        },
      }).then((outcome) => {
        if (outcome.skipped) refuseDrop();
      });
    },
    [firmId, userId, role, client, newName, busy, run, loadReadiness, chooseClient],
  );

  const uploadRef = useRef(upload);
  uploadRef.current = upload;
  useEffect(
    () =>
      subscribeToWindowDrags((drag) => {
        if (drag.type === 'enter' || drag.type === 'over') setDragging(true);
        else setDragging(false);
        if (drag.type === 'drop' && drag.paths.length > 0) uploadRef.current(drag.paths);
      }),
    [],
  );

  const showsSituation = role === 'accountant' || role === 'admin';

  return (
    <div className="flex flex-col gap-4">
      {dragging && (
        <div
          data-testid="drop-veil"
          className="pointer-events-none fixed inset-0 z-50 flex items-center justify-center bg-navy/70 p-8 text-center text-2xl font-bold text-white"
        >
          Drop documents to upload for {firmName ?? 'this firm'}
        </div>
      )}

      <section aria-labelledby="bulk-intake-heading" className="flex flex-col gap-3 rounded-xl border border-slate-200 bg-white p-5 shadow-sm">
        <div className="flex flex-wrap items-start justify-between gap-3">
          <div className="min-w-0">
            <h2 id="bulk-intake-heading" className="text-base font-semibold text-navy">
              Upload documents · {firmName ?? 'pick a firm'}
            </h2>
            <p className="mt-1 text-sm text-slate-500">{roleUploadNote(role)}</p>
          </div>
          {firms.length > 1 && (
            <div className="w-64">
              <SelectField
                label="Firm"
                hint={busy ? FIRM_LOCKED : undefined}
                disabled={busy}
                value={firmId ?? ''}
                onChange={(event) => setFirmId(Number(event.target.value))}
              >
                {firms.map((f) => (
                  <option key={f.id} value={f.id}>
                    {f.name}
                  </option>
                ))}
              </SelectField>
            </div>
          )}
        </div>
        <ActionNotices action={action} />
        {dropRefused && (
          <p role="alert" className="rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-900">
            {dropRefused}
          </p>
        )}
        <div className="flex flex-col items-center gap-2 rounded-xl border-2 border-dashed border-slate-300 bg-slate-50 px-4 py-6 text-center">
          <p className="text-sm font-semibold text-slate-800">Drag &amp; drop files here</p>
          <p className="text-xs text-slate-500">
            PDF / Excel / scanned images — or use the dialog. Files are OCR&apos;d, classified and copied under the client&apos;s folder.
          </p>
          <button type="button" className={PRIMARY_BUTTON} disabled={busy} onClick={() => upload(null)}>
            {busy ? 'Uploading…' : 'Choose files (multi-select)'}
          </button>
        </div>
      </section>

      <div className="grid gap-4 lg:grid-cols-3">
        <ClientColumn
          clients={clients}
          chosenId={client?.id}
          onChoose={chooseClient}
          role={role}
          filterOn={filterOn}
          onFilter={setFilterOn}
          readyForFiling={readyForFiling}
          newName={newName}
          onNewName={setNewName}
        />
        <ChecklistColumn client={client} report={checklist} role={role} />
        <ResultColumn result={result} />
      </div>

      {showsSituation && client && (
        <CompanySituationPanel key={client.id} clientId={client.id} clientName={client.name} userId={userId} reads={situationReads} />
      )}
    </div>
  );
}
