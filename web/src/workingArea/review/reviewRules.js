// What step 3 shows of a validation: findings per row, the banner, the
// countdown, the "Please confirm" notice, and the check that keeps negative
// amounts out of the ledger.
import { FIGURE_FIELDS, FIGURE_HINTS } from '../figureHints.js';

const MONEY = new Intl.NumberFormat('en-MY', { style: 'currency', currency: 'MYR', minimumFractionDigits: 2, maximumFractionDigits: 2 });

export const formatRinggit = (cents) => MONEY.format(cents / 100);

// Findings by invoice number. Those with the empty number are the company's;
// a row whose own number is empty lists them too.
export function findingsByInvoice(findings) {
  const byInvoice = new Map();
  for (const finding of findings) {
    if (!byInvoice.has(finding.invoice_num)) byInvoice.set(finding.invoice_num, []);
    byInvoice.get(finding.invoice_num).push(finding);
  }
  return byInvoice;
}

export function rowSeverity(findings) {
  if (findings.some(({ severity }) => severity === 'Critical')) return 'Critical';
  return findings.length > 0 ? 'Warning' : null;
}

export function severityCounts(findings) {
  const critical = findings.filter(({ severity }) => severity === 'Critical').length;
  return { critical, warnings: findings.length - critical };
}

// The banner after a validation: { ready, text }.
export function bannerText(preview) {
  if (preview.can_proceed) return { ready: true, text: 'Ready to proceed — no critical findings.' };
  const { critical } = severityCounts(preview.missing_fields);
  return { ready: false, text: `Blocked: ${critical} critical${critical === 1 ? '' : 's'} must be resolved before filing.` };
}

// days_remaining as the back end answers it: red once overdue, amber within
// 30 days, green beyond.
export function countdown(daysRemaining) {
  const text = daysRemaining >= 0 ? `${daysRemaining} days left` : `${-daysRemaining} days overdue`;
  let tone = 'green';
  if (daysRemaining < 0) tone = 'red';
  else if (daysRemaining <= 30) tone = 'amber';
  return { text, tone };
}

export function flaggedFigures(profile) {
  return FIGURE_HINTS.filter(({ key }) => profile.unavailable?.includes(key));
}

// Figures entered as 0 and not flagged as unknown: the exemption test uses
// them as they are, so the user is asked to confirm them.
export function confirmNotice(profile) {
  const zero = FIGURE_HINTS.filter(({ key }) => !profile.unavailable?.includes(key) && profile[FIGURE_FIELDS[key]] === 0);
  if (zero.length === 0) return null;
  const labels = zero.map(({ label }) => label).join(', ');
  return `Please confirm: ${labels} ${zero.length > 1 ? 'are' : 'is'} entered as 0 and used as-is in the exemption test. If that field is really unknown, go back to Step 2 and flag "I don't have this" so it can be sourced properly.`;
}

const NAMED_ROWS = 10;

// The ledger refuses negative amounts (credit notes, refunds) and never
// turns them positive, so they are named before anything is sent.
export function negativeAmountsError(records) {
  const negative = [];
  records.forEach((record, index) => {
    if (record.amount_cents < 0) negative.push(record.invoice_num ? `${index + 1} (${record.invoice_num})` : `${index + 1}`);
  });
  if (negative.length === 0) return null;
  const named = negative.slice(0, NAMED_ROWS).join(', ');
  const more = negative.length > NAMED_ROWS ? ` and ${negative.length - NAMED_ROWS} more` : '';
  return `Persist error: the ledger takes no negative amounts — ${negative.length === 1 ? 'row' : 'rows'} ${named}${more}.`;
}
