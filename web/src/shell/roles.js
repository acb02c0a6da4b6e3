export const ROLES = ['admin', 'accountant', 'auditor', 'secretary', 'client'];

export const ROLE_LABELS = {
  admin: 'Admin',
  accountant: 'Accountant',
  auditor: 'Auditor',
  secretary: 'Secretary',
  client: 'Client',
};

// A role the table does not know is shown as its raw text.
export function roleLabel(role) {
  return Object.hasOwn(ROLE_LABELS, role) ? ROLE_LABELS[role] : String(role ?? '');
}
