// The user guide's sections. Each is a set of cards; lists carry a small
// icon before each point.
import { DASHBOARDS_BY_ROLE, LAW_REFERENCE, roleHelp } from './helpTexts.js';

function HelpCard({ title, children }) {
  return (
    <section className="rounded-xl border border-slate-200 bg-white p-5">
      <h3 className="text-lg font-semibold text-navy">{title}</h3>
      <div className="mt-2 flex flex-col gap-3 text-sm text-slate-700">{children}</div>
    </section>
  );
}

function Points({ items, icon = '✓' }) {
  return (
    <ul className="flex flex-col gap-2">
      {items.map((text) => (
        <li key={text} className="flex gap-2">
          <span aria-hidden="true" className="font-semibold text-primary">
            {icon}
          </span>
          <span>{text}</span>
        </li>
      ))}
    </ul>
  );
}

function NumberedPoints({ items }) {
  return (
    <ol className="flex flex-col gap-2">
      {items.map((text, index) => (
        <li key={text} className="flex gap-2">
          <span
            aria-hidden="true"
            className="flex h-5 w-5 shrink-0 items-center justify-center rounded-full bg-primary text-xs font-semibold text-white"
          >
            {index + 1}
          </span>
          <span>{text}</span>
        </li>
      ))}
    </ol>
  );
}

function GettingStarted({ role }) {
  return (
    <div className="flex flex-col gap-4">
      <HelpCard title="Getting started">
        <p>
          Orvelline is a desktop app for Malaysian compliance & audit. Log in with a local account; each role sees a
          scoped dashboard.
        </p>
      </HelpCard>
      <HelpCard title="Demo accounts">
        <p>
          <strong>admin</strong>
        </p>
        <p>accountant · auditor · secretary · client</p>
        <p className="text-slate-500">
          If accounts are missing, click "Seed demo accounts" on the login screen (also in Admin → Create firm & seed
          demo).
        </p>
      </HelpCard>
      <HelpCard title="Your role">
        <p data-testid="your-role">{roleHelp(role)}</p>
      </HelpCard>
    </div>
  );
}

function DashboardsByRole() {
  return (
    <HelpCard title="Dashboards by role">
      <dl className="flex flex-col divide-y divide-slate-100">
        {DASHBOARDS_BY_ROLE.map(([label, text]) => (
          <div key={label} className="grid gap-1 py-2 sm:grid-cols-[8rem_1fr]">
            <dt className="font-semibold text-slate-900">{label}</dt>
            <dd>{text}</dd>
          </div>
        ))}
      </dl>
    </HelpCard>
  );
}

function UploadSection() {
  return (
    <HelpCard title="Upload documents & company situation">
      <p>
        In "Bulk intake" (or Admin's Upload section), pick a firm, choose a client or name a new one, then drop or pick
        the files.
      </p>
      <Points
        items={[
          "Files are copied under the client's folder, OCR'd, classified (financials / tax / payroll / governance).",
          'A 5-item checklist tracks Financial Statements, Annual Return, Tax, Payroll, Governance — each Present / Missing / Pending.',
          'The Company Situation panel auto-detects the entity type (Sdn Bhd / PLT / other private; public listed excluded) from the profile or uploaded declarations.',
          'The Financial Situation parses net profit/loss, revenue, expenses, cash and retained earnings from statement text and shows trends vs last year.',
        ]}
      />
      <p className="text-slate-500">
        Advisory flow after upload: Preview Draft Report → Validate Compliance → Save as Draft → Release to Auditor
        (release needs all checklist items compliant plus both confirmations).
      </p>
    </HelpCard>
  );
}

function PreviewSection() {
  return (
    <HelpCard title="Preview dashboard & release">
      <p>
        Accountant → "Preview dashboard". Open a client to see the entity + compliance checklist with ✅ Compliant / ⚠️
        Missing / ❌ Non-compliant.
      </p>
      <Points
        items={[
          'Preview mode shows the read-only document bundle.',
          'Draft mode lets you override the entity, add a review note and correct item statuses.',
          '"Confirm & Release" stamps the client and grants the auditor access — only after all items are compliant and preview + compliance are confirmed.',
        ]}
      />
    </HelpCard>
  );
}

function SecretarySection() {
  return (
    <HelpCard title="Filings & governance (Secretary)">
      <p>File statutory returns (SSM Annual Return, LHDN Form C, EPF/SOCSO), keep governance registers and track deadlines.</p>
      <Points
        items={[
          'Filing wizard: draft → submitted → confirmed, with free-tier AI validation and email confirmation to the client.',
          '"Seed from FYE" derives SSM (+6m), LHDN (+8m) and EPF (15th of next month) deadlines.',
          'Governance register: directors, resolutions, share allotments (auto-extracted from uploaded declarations).',
          'Compliance chain: Ready for Audit (released) → Ready for Filing (after auditor sign-off) → Client confirmation.',
        ]}
      />
    </HelpCard>
  );
}

function ClientSection() {
  return (
    <HelpCard title="Client portal">
      <p>
        View compliance status, the required document checklist, auditor sign-offs, filing confirmations and deadlines —
        and upload any missing documents yourself.
      </p>
      <Points
        items={[
          'Auto-refreshes every 15 s and on window focus, so accountant/auditor/secretary actions appear live.',
          'Receives invites, upload confirmations and filing confirmations via Gmail SMTP.',
          'AI validation (Groq / Hugging Face) returns a CRITICAL ISSUES / COMPLIANT DATA breakdown.',
        ]}
      />
    </HelpCard>
  );
}

function AdminSection() {
  return (
    <HelpCard title="Admin & audit trail">
      <p>
        Create firms and users, assign Accountant/Auditor/Secretary roles per firm, reset passwords, seed demo data and
        configure integrations (SMTP, Groq, Hugging Face, Stability).
      </p>
      <Points
        items={[
          'Audit trail: filter by firm, role and action; every upload, release, filing and email is logged with uploader role + client_id.',
          'Integrations: set smtp.email + smtp.app_password (Gmail app password) and AI keys.',
        ]}
      />
    </HelpCard>
  );
}

function WizardSection() {
  return (
    <HelpCard title="Working area (audit wizard)">
      <p>
        The classic 5-step compliance wizard (accountant/auditor/admin): Ingest → Client details → Review → Report → SME
        triage.
      </p>
      <NumberedPoints
        items={[
          'Ingest Excel/CSV/PDF ledgers (EPF/SOCSO rosters detected).',
          'Client details: entity type, FYE, turnover/assets/staff.',
          'Review findings, then save to the ledger and freeze it for the auditor.',
          'Report: build the 9-part audited financial statement package.',
          'SME triage: SSM exemption assessment (dormant / small company).',
        ]}
      />
    </HelpCard>
  );
}

function LawsSection() {
  return (
    <HelpCard title="Malaysian law quick reference">
      <dl className="flex flex-col divide-y divide-slate-100">
        {LAW_REFERENCE.map(({ title, text }) => (
          <div key={title} className="py-2">
            <dt className="font-semibold text-slate-900">{title}</dt>
            <dd className="mt-0.5">{text}</dd>
          </div>
        ))}
      </dl>
    </HelpCard>
  );
}

// This program keeps its files in the XDG data folder of the signed-in
// account of the computer, each folder movable by its own variable.
function StorageSection() {
  return (
    <HelpCard title="Where data lives">
      <Points
        icon="▸"
        items={[
          'SQLite database: $XDG_DATA_HOME/orvelline_modular/auth/auth.db (ORVELLINE_AUTH_DIR sets another folder).',
          'Client documents: $XDG_DATA_HOME/orvelline_modular/clients/<client id>/ (inside ORVELLINE_AUTH_DIR when it is set).',
          'Fiscal ledgers: $XDG_DATA_HOME/orvelline_modular/ledgers/<company>_<year>.db (ORVELLINE_LEDGER_DIR sets another folder).',
        ]}
      />
      <p className="text-slate-500">$XDG_DATA_HOME is ~/.local/share unless it is set.</p>
      <p className="text-slate-500">Everything is local — no server. Remote access and regulator API integration are Phase-4.</p>
    </HelpCard>
  );
}

export const SECTION_CONTENT = {
  start: GettingStarted,
  roles: DashboardsByRole,
  upload: UploadSection,
  preview: PreviewSection,
  secretary: SecretarySection,
  client: ClientSection,
  admin: AdminSection,
  wizard: WizardSection,
  laws: LawsSection,
  storage: StorageSection,
};
