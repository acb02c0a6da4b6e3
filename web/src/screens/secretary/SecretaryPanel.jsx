import { useCallback, useEffect, useRef, useState } from 'react';
import { engListClients } from '../../api/engagements.js';
import { secComplianceStatus, secGovernanceList, secListDeadlines, secListFilings } from '../../api/secretary.js';
import Card from '../../ui/Card.jsx';
import ClientChoiceButton from '../../ui/ClientChoiceButton.jsx';
import Counter from '../../ui/Counter.jsx';
import { ActionNotices } from '../../ui/Notices.jsx';
import Tabs from '../../ui/Tabs.jsx';
import { useAction } from '../../ui/useAction.js';
import ComplianceTab from './ComplianceTab.jsx';
import DeadlinesTab from './DeadlinesTab.jsx';
import FilingsTab from './FilingsTab.jsx';
import GovernanceTab from './GovernanceTab.jsx';
import { clientDetailLine } from '../shared/intakeTexts.js';
import { STARTING_PAYLOAD_TEXT } from './payload.js';

const TABS = ['filings', 'deadlines', 'governance', 'compliance'].map((key) => ({
  key,
  label: key[0].toUpperCase() + key.slice(1),
}));

const NO_LISTS = { filings: [], deadlines: [], overdue: 0, upcoming: 0, governance: [], statuses: [] };

const START_FILING_FORM = { filingType: 'ssm_annual_return', status: 'draft', payloadText: STARTING_PAYLOAD_TEXT };
const START_GOVERNANCE_FORM = { recordType: 'director', title: '', detail: '', effectiveDate: '' };

// The four lists of one scope (a client, or every client with null), asked
// for together and shown together. Only the latest load is applied, so an
// answer for a scope left behind never shows under another; a failure keeps
// what was shown.
function useScopeLists(clientId) {
  const [lists, setLists] = useState(NO_LISTS);
  const latest = useRef(0);

  const load = useCallback(async () => {
    const ticket = ++latest.current;
    try {
      const [filings, [deadlines, overdue, upcoming], governance, statuses] = await Promise.all([
        secListFilings(clientId),
        secListDeadlines(clientId),
        secGovernanceList(clientId),
        secComplianceStatus(clientId),
      ]);
      if (ticket === latest.current) setLists({ filings, deadlines, overdue, upcoming, governance, statuses });
    } catch (failure) {
      if (ticket === latest.current) throw failure;
    }
  }, [clientId]);

  return { lists, load };
}

function ReadinessCard({ chosen, lists }) {
  const readyForFiling = lists.statuses.filter((s) => s.readyForFiling);
  return (
    <Card title={chosen ? `Compliance status · ${chosen.name}` : 'Compliance status'}>
      <div className="grid gap-3 sm:grid-cols-4">
        <Counter label="Overdue" value={lists.overdue} tone="red" />
        <Counter label="Ready for audit" value={lists.statuses.filter((s) => s.readyForAudit).length} />
        <Counter label="Ready for filing" value={readyForFiling.length} tone="emerald" />
        <Counter label="Upcoming (≤30d)" value={lists.upcoming} tone="amber" />
      </div>
      {readyForFiling.length > 0 && (
        <ul aria-label="Ready for filing" className="mt-4 flex flex-col gap-1 text-sm text-slate-700">
          {readyForFiling.map((s) => (
            <li key={s.clientId} className="flex items-baseline gap-2">
              <span aria-hidden="true" className="inline-block h-2 w-2 shrink-0 rounded-full bg-emerald-500" />
              <span>
                <strong className="font-semibold text-slate-900">{s.name}</strong>
                {' — '}
                {`${s.documents} docs, ${s.signOffs} sign-offs, ${s.overdue} overdue, ${s.upcoming} upcoming`}
              </span>
            </li>
          ))}
        </ul>
      )}
      {lists.statuses.length > 0 && readyForFiling.length === 0 && (
        <p className="mt-4 text-sm text-slate-500">
          No client is fully "Ready for Filing" yet (needs a complete intake AND an auditor sign-off).
        </p>
      )}
    </Card>
  );
}

// The secretary's "Filings & governance" tab: statutory filings, deadlines,
// the governance register and readiness over the clients of the home firm,
// for every client until one is chosen.
export default function SecretaryPanel({ userId, firmId, firmName }) {
  const action = useAction('secretary');
  const { report } = action;
  const [clients, setClients] = useState([]);
  const [chosen, setChosen] = useState(null);
  const [tab, setTab] = useState('filings');
  // The forms live here, so a typed text survives a switch of tab.
  const [filingForm, setFilingForm] = useState(START_FILING_FORM);
  const [provider, setProvider] = useState('groq');
  const [validationOutput, setValidationOutput] = useState('');
  const [governanceForm, setGovernanceForm] = useState(START_GOVERNANCE_FORM);
  const [editors, setEditors] = useState({});
  const { lists, load } = useScopeLists(chosen?.id ?? null);

  useEffect(() => {
    engListClients(firmId).then(setClients, report);
  }, [firmId, report]);

  useEffect(() => {
    load().catch(report);
  }, [load, report]);

  const choose = (client) => {
    action.clear();
    setChosen(client);
  };

  const shared = { action, chosen, userId, reload: load, scope: chosen ? `· ${chosen.name}` : '· all clients' };

  return (
    <div className="flex flex-col gap-6">
      <section className="flex flex-col gap-3 rounded-2xl border border-slate-200 bg-white p-6 shadow-sm">
        <div>
          <h2 className="text-lg font-semibold text-navy">Secretary · filings & governance</h2>
          <p className="mt-1 text-sm text-slate-600">
            File statutory returns (SSM, LHDN, EPF/SOCSO), keep the governance registers and track compliance deadlines
            for {firmName || 'your firm'}.
          </p>
        </div>
        <ActionNotices action={action} />
      </section>

      <div className="grid items-start gap-6 lg:grid-cols-[minmax(0,1fr)_minmax(0,3fr)]">
        <Card title="Clients">
          {clients.length === 0 ? (
            <p className="text-sm text-slate-500">No clients yet — create one in the Accountant workspace.</p>
          ) : (
            <ul aria-label="Clients" className="flex flex-col gap-2">
              {clients.map((client) => (
                <li key={client.id}>
                  <ClientChoiceButton
                    client={client}
                    chosen={chosen?.id === client.id}
                    onChoose={choose}
                    detail={clientDetailLine(client)}
                  />
                </li>
              ))}
            </ul>
          )}
        </Card>

        <div className="flex min-w-0 flex-col gap-6">
          <ReadinessCard chosen={chosen} lists={lists} />
          <Tabs label="Secretary workspace" tabs={TABS} selected={tab} onSelect={setTab}>
            {tab === 'filings' && (
              <FilingsTab
                {...shared}
                filings={lists.filings}
                form={filingForm}
                setForm={setFilingForm}
                provider={provider}
                setProvider={setProvider}
                output={validationOutput}
                setOutput={setValidationOutput}
              />
            )}
            {tab === 'deadlines' && <DeadlinesTab {...shared} deadlines={lists.deadlines} />}
            {tab === 'governance' && (
              <GovernanceTab
                {...shared}
                records={lists.governance}
                form={governanceForm}
                setForm={setGovernanceForm}
                editors={editors}
                setEditors={setEditors}
              />
            )}
            {tab === 'compliance' && <ComplianceTab scope={shared.scope} statuses={lists.statuses} />}
          </Tabs>
        </div>
      </div>
    </div>
  );
}
