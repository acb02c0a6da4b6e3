// Label and colour tables shared by several screens, and the lookups that
// show a key the table does not know as its raw text (or grey).

export function labelFrom(table, key) {
  return Object.hasOwn(table, key) ? table[key] : String(key ?? '');
}

export function toneFrom(table, key) {
  return Object.hasOwn(table, key) ? table[key] : 'slate';
}

// A stored document's kind, as the back end names it.
export const FILE_KIND_LABELS = { pdf: 'PDF', excel: 'Excel', image: 'Image (scanned)', other: 'Other' };

export const CLIENT_STATUS_TONES = { draft: 'slate', incomplete: 'amber', active: 'emerald' };

export const DEADLINE_STATUS_TONES = { done: 'emerald', upcoming: 'amber', overdue: 'red', pending: 'slate' };

// "{n} missing item" or "{n} missing items".
export const missingItemsText = (count) => `${count} missing item${count === 1 ? '' : 's'}`;
