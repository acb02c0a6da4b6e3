// Employee names from an EPF/SOCSO contribution list, so step 2 can offer a
// headcount. A sheet counts as a roster only when its name or first rows say
// so; ledgers often have a "Name" column too.
import { normaliseHeader } from './sheet.js';

export const ROSTER_WORDS = /\b(kwsp|epf|socso|perkeso|caruman|penyata|pekerja|employee|employees|worker|workers)\b/i;

const NAME_HEADERS = new Set([
  'employeename', 'nameofemployee', 'nama', 'namapekerja', 'pekerja', 'workername',
  'workersname', 'employee', 'fullname', 'membername', 'staffname', 'name',
]);
const TOTAL_ROW = /^(total|jumlah|sub.?total|grand total)/i;

// Names that differ only in letter case or spacing are one person.
export function employeeKey(name) {
  return name.toLowerCase().replace(/\s+/g, ' ');
}

function nameColumn(rows) {
  for (let r = 0; r < Math.min(rows.length, 50); r += 1) {
    const column = rows[r].findIndex((cell) => NAME_HEADERS.has(normaliseHeader(cell)));
    if (column >= 0) return { row: r, column };
  }
  return null;
}

// rows: the first sheet's rows of cell values, or null when there is none.
export function readRoster(rows, fileName) {
  if (rows === null) return [];
  const opening = rows.slice(0, 15).map((row) => row.map((cell) => String(cell ?? '')).join(' ')).join(' ');
  if (!ROSTER_WORDS.test(`${fileName} ${opening}`)) return [];
  const found = nameColumn(rows);
  if (!found) return [];

  const names = new Map();
  for (const row of rows.slice(found.row + 1)) {
    const name = String(row[found.column] ?? '').trim();
    if (name === '' || TOTAL_ROW.test(name)) continue;
    const key = employeeKey(name);
    if (!names.has(key)) names.set(key, name);
  }
  return [...names.values()];
}
