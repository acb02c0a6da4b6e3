// The user guide's texts that are tables: the "Your role" line of each role
// and the law quick reference.

export const ROLE_HELP = {
  admin: 'Admin — manage firms, users, roles and the audit trail; seed demo data.',
  accountant: 'Accountant — upload documents, review the company situation, confirm compliance and release to the auditor.',
  auditor: 'Auditor — review released clients, verify ledgers and sign off digitally.',
  secretary: 'Secretary — file statutory returns, maintain governance registers and track deadlines.',
  client: 'Client — view compliance status, upload missing documents and receive confirmations.',
};

// A role without its own line gets the client's.
export function roleHelp(role) {
  return Object.hasOwn(ROLE_HELP, role) ? ROLE_HELP[role] : ROLE_HELP.client;
}

export const LAW_REFERENCE = [
  {
    title: 'Sdn Bhd (Private Limited Company)',
    text: 'Companies Act 2016 · Annual Return · MPERS/MFRS financial statements · audit required unless exempt.',
  },
  {
    title: 'PLT (Limited Liability Partnership)',
    text: 'LLP Act 2012 · Annual Declaration · accounting records · tax under Income Tax Act 1967 · audit not mandatory.',
  },
  {
    title: 'Other private entities',
    text: 'Sole proprietorships & partnerships · basic LHDN tax + payroll compliance · no Bursa obligations.',
  },
  { title: 'Public listed companies', text: 'Out of scope — flagged and excluded from the compliance checklist.' },
  {
    title: 'Payroll',
    text: 'EPF Act 1991 · SOCSO Act 1969 · EIS Act 2017 — contributions due by the 15th of the following month.',
  },
  {
    title: 'Corporate tax',
    text: 'Income Tax Act 1967 — Form C within 7 months of FYE; 17% on the first RM150k band for small companies, 24% above.',
  },
];

export const DASHBOARDS_BY_ROLE = [
  ['Admin', 'Firms, users & role assignment, audit trail (filter by firm/role/action), integrations keys, bulk intake.'],
  [
    'Accountant',
    'Tabs: Preview dashboard, Bulk intake, Clients & documents. Confirms compliance and releases clients to the auditor.',
  ],
  ['Auditor', "Clients & documents with a 'Ready for audit only' filter (released clients), digital sign-off."],
  ['Secretary', 'Filings & governance, deadlines (Seed from FYE), compliance strip, bulk intake (governance docs).'],
  [
    'Client',
    'Compliance portal: status banner, document checklist, uploads, sign-offs, filings, timeline, emails, AI validation.',
  ],
];
