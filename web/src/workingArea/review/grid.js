// The review grid's cursor, pending edits, quick fixes and client pushes, as
// plain functions over the step's state.

export const GRID_COLUMNS = ['voucher', 'coa', 'narration', 'fix', 'push'];
export const EDIT_FIELDS = { voucher: 'voucher_ref', coa: 'coa_account_code', narration: 'narration' };

// A pushed row's push cell holds no control, so the cursor does not enter it.
export const hasControl = (row, column, pushed) => !(GRID_COLUMNS[column] === 'push' && pushed.has(row));

const MOVES = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };

// The cursor after an arrow key: clamped at the edges, no wrap; it stays
// where it is when the target cell holds no control.
export function moveCursor(focus, key, rowCount, pushed) {
  const move = MOVES[key];
  if (!move || rowCount === 0) return focus;
  const row = Math.min(Math.max(focus.row + move[0], 0), rowCount - 1);
  const column = Math.min(Math.max(focus.column + move[1], 0), GRID_COLUMNS.length - 1);
  return hasControl(row, column, pushed) ? { row, column } : focus;
}

// Pending edits are kept per invoice number (rows sharing a number share
// them); a Map, since invoice numbers come from files and may be any text.
export function withEdit(edits, invoice, field, value) {
  const next = new Map(edits);
  next.set(invoice, { ...next.get(invoice), [field]: value });
  return next;
}

export function withoutEdits(edits, invoice) {
  const next = new Map(edits);
  next.delete(invoice);
  return next;
}

// The edits the rows do not carry yet: a pending value that every row of its
// invoice number holds was applied by a fix and goes; a value typed since,
// or in a row not fixed, stays.
export function withoutApplied(edits, rows) {
  if (edits.size === 0) return edits;
  const open = new Map();
  for (const row of rows) {
    const pending = edits.get(row.invoice_num);
    if (!pending) continue;
    const fields = open.get(row.invoice_num) ?? new Set();
    for (const [field, value] of Object.entries(pending)) if (row[field] !== value) fields.add(field);
    open.set(row.invoice_num, fields);
  }
  const next = new Map();
  for (const [invoice, fields] of open) {
    const pending = edits.get(invoice);
    const kept = Object.fromEntries(Object.entries(pending).filter(([field]) => fields.has(field)));
    if (Object.keys(kept).length > 0) next.set(invoice, kept);
  }
  return next;
}

export function shownValue(edits, row, field) {
  const pending = edits.get(row.invoice_num);
  return pending && Object.hasOwn(pending, field) ? pending[field] : row[field];
}

// Every row with the fixed row's invoice number takes that number's pending
// edits; null for a pushed row, which is not fixed.
export function applyFix(rows, index, edits, pushed) {
  if (pushed.has(index)) return null;
  const invoice = rows[index].invoice_num;
  const pending = edits.get(invoice);
  if (!pending) return rows;
  return rows.map((row) => (row.invoice_num === invoice ? { ...row, ...pending } : row));
}

export function withPush(pushed, index) {
  if (pushed.has(index)) return pushed;
  return new Set(pushed).add(index);
}
