import { labelFrom } from '../ui/labels.js';

export const ROLES = ['admin', 'accountant', 'auditor', 'secretary', 'client'];

export const ROLE_LABELS = {
  admin: 'Admin',
  accountant: 'Accountant',
  auditor: 'Auditor',
  secretary: 'Secretary',
  client: 'Client',
};

// A role the table does not know is shown as its raw text.
export const roleLabel = (role) => labelFrom(ROLE_LABELS, role);
