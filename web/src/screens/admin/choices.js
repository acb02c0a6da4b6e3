// Option values of the console's choices: a firm or user id as the text a
// <select> holds, and back.
export const idOrNull = (text) => (text === '' ? null : Number(text));
export const idText = (id) => (id == null ? '' : String(id));

// Roles that may be given on a firm.
export const FIRM_ROLE_CHOICES = ['accountant', 'auditor', 'secretary'];

// "—" when a row has no firm, the firm's name when it is listed, "#{id}" when not.
export function firmText(firms, firmId) {
  if (firmId == null) return '—';
  return firms.find((firm) => firm.id === firmId)?.name ?? `#${firmId}`;
}
