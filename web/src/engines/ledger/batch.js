// One batch out of the rows of every file read, and the year end it suggests.

// Rows in upload order; the first row of each invoice number wins, later ones
// are counted as duplicates (the empty number and UNREF-n numbers included).
export function assembleBatch(rowLists) {
  const seen = new Set();
  const records = [];
  let duplicates = 0;
  for (const rows of rowLists) {
    for (const row of rows) {
      if (seen.has(row.invoice_num)) {
        duplicates += 1;
        continue;
      }
      seen.add(row.invoice_num);
      records.push(row);
    }
  }
  return { records, duplicates };
}

const ISO_DATE = /^(\d{4})-(\d{2})-\d{2}$/;
const MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

export function daysInMonth(year, month) {
  const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
  return month === 2 && leap ? 29 : MONTH_DAYS[month - 1];
}

// The month end of the latest transaction date: only an estimate of the
// financial year end, which step 2 asks the user to confirm.
export function estimateFye(records) {
  let latest = '';
  for (const record of records) {
    for (const date of [record.invoice_date, record.entry_date]) {
      if (date && date > latest) latest = date;
    }
  }
  if (latest === '') return null;
  const m = ISO_DATE.exec(latest);
  if (!m) return latest;
  const lastDay = daysInMonth(Number(m[1]), Number(m[2]));
  if (lastDay === undefined) return latest;
  return `${m[1]}-${m[2]}-${String(lastDay).padStart(2, '0')}`;
}
