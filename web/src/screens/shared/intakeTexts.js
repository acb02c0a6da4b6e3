// Tables and texts of the bulk intake screen, kept apart from the screen so
// they can be checked on their own.
import { labelFrom, missingItemsText } from '../../ui/labels.js';

// The checklist keys each role sees, in this order; any other role sees all.
export const ROLE_UPLOAD_CATEGORIES = {
  accountant: ['financial_statements', 'tax_filings', 'payroll'],
  secretary: ['ssm_annual_return', 'governance_docs'],
};

export const ROLE_UPLOAD_NOTES = {
  accountant: 'Accountant uploads financial docs: statements, ledgers, tax filings (financials / tax / payroll).',
  secretary: 'Secretary uploads governance docs: resolutions, registers, filings (governance).',
};
const OTHER_ROLE_NOTE = 'Admin uploads for any firm, all document categories.';

export const INTAKE_CATEGORY_LABELS = {
  financials: 'Financials (TB / BS / PL / GL)',
  tax: 'Tax (Form C / CP204)',
  payroll: 'Payroll (EPF / SOCSO)',
  governance: 'Governance (SSM / resolutions)',
  other: 'Other',
};

// The five required document types of the intake checklist.
export const CHECKLIST_ITEMS = ['financial_statements', 'ssm_annual_return', 'tax_filings', 'payroll', 'governance_docs'];

export const CLIENT_STATUS_BADGES = {
  draft: { label: 'Draft', tone: 'slate' },
  incomplete: { label: 'Incomplete', tone: 'amber' },
  active: { label: 'Active', tone: 'emerald' },
};
export const clientStatusBadge = (status) =>
  Object.hasOwn(CLIENT_STATUS_BADGES, status) ? CLIENT_STATUS_BADGES[status] : CLIENT_STATUS_BADGES.draft;

export const CHECKLIST_STATUS_TONES = { present: 'emerald', missing: 'red', pending: 'slate' };

export const roleUploadCategories = (role) =>
  Object.hasOwn(ROLE_UPLOAD_CATEGORIES, role) ? ROLE_UPLOAD_CATEGORIES[role] : CHECKLIST_ITEMS;
export const roleUploadNote = (role) => (Object.hasOwn(ROLE_UPLOAD_NOTES, role) ? ROLE_UPLOAD_NOTES[role] : OTHER_ROLE_NOTE);

// The filter switch of the client list, by role; other roles have none.
export const CLIENT_FILTERS = {
  accountant: { label: 'Ready for audit', keeps: (client) => client.status === 'active' },
  secretary: { label: 'Ready for filing', keeps: (client, readyForFiling) => readyForFiling.get(client.id) === true },
};

export function filteredClients(clients, role, filterOn, readyForFiling) {
  const filter = CLIENT_FILTERS[role];
  if (!filter || !filterOn) return clients;
  return clients.filter((client) => filter.keeps(client, readyForFiling));
}

export const emptyClientsText = (filterOn) =>
  filterOn
    ? 'No client matches the filter — complete the intake/sign-off first.'
    : 'No clients yet — upload with a new name to auto-create one.';

// The firm to choose once the firms are known: the chosen one when offered
// (it starts as the home firm), else the first offered; none while nothing is.
export function firmToChoose(firms, chosenId) {
  if (firms.some((firm) => firm.id === chosenId)) return chosenId;
  return firms.length ? firms[0].id : chosenId;
}

// The report's items of the role's keys, in the role's order.
export function checklistForRole(report, role) {
  const items = report?.items ?? [];
  return roleUploadCategories(role)
    .map((key) => items.find((item) => item.key === key))
    .filter(Boolean);
}

export function missingLine(report) {
  if (report.complete) return 'All docs present — minimum set satisfied.';
  return `${missingItemsText(report.missingCount)} of ${CHECKLIST_ITEMS.length}.`;
}

export function uploadSummaryText(result) {
  const outcomes = result.outcomes ?? [];
  const again = outcomes.filter((outcome) => outcome?.alreadyFiled === true).length;
  const rejected = result.rejected?.length ?? 0;
  return `Intake complete: ${outcomes.length - again} document(s) registered${again ? `, ${again} already on file` : ''}${
    rejected ? `, ${rejected} rejected (role-scoped)` : ''
  }.`;
}

// A client's line under its name: entity type and year end, or "—".
export function clientDetailLine(client) {
  const parts = [client.entityType, client.fye ? `FYE ${client.fye}` : null].filter(Boolean);
  return parts.length ? parts.join(' · ') : '—';
}

export function outcomeLine(outcome) {
  const fye = outcome.metadata?.fye;
  const directors = outcome.metadata?.directors?.length ?? 0;
  return `classified as ${labelFrom(INTAKE_CATEGORY_LABELS, outcome.category)}${fye ? ` · FYE ${fye}` : ''}${
    directors ? ` · ${directors} director(s)` : ''
  }${outcome.alreadyFiled ? ' · already on file, not stored again' : ''}`;
}

export const statusHeading = (status) => `${status.name} → ${String(status.status ?? '').toUpperCase()}`;

export function statusLine(status) {
  const missing = status.missing?.length ? status.missing.join(', ') : 'all required';
  return `${status.complete ? 'Complete' : 'Incomplete'} · ${missing}${status.accountCreated ? ' · login created' : ''}${
    status.deadlinesSeeded ? ' · deadlines seeded' : ''
  }`;
}

// The arguments of an upload, both ids and the typed name as they stand.
export function uploadArguments({ firmId, user, clientId, newClientName }) {
  const name = (newClientName ?? '').trim();
  return { firmId, userId: user.userId, role: user.role, clientId: clientId ?? null, autoCreateName: name === '' ? null : name };
}
