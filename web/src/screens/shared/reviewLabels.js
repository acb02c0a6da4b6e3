// Label tables and texts of a client's review: the company situation panel
// and the accountant's preview dashboard both show them.
import { labelFrom } from '../../ui/labels.js';
import { moneyText } from '../../ui/money.js';

export const ENTITY_CLASS_LABELS = {
  sdn_bhd: 'Sdn Bhd (Private Limited Company)',
  plt: 'PLT (Limited Liability Partnership)',
  private_other: 'Other private entity (sole proprietor / partnership)',
  public_listed: 'Public listed company (out of scope)',
  unknown: 'Unspecified entity',
};

// The classes an accountant may set by hand.
export const ENTITY_OVERRIDE_CHOICES = ['sdn_bhd', 'plt', 'private_other'];

export const ITEM_STATUS_STYLES = {
  compliant: { icon: '✅', label: 'Compliant', tone: 'emerald' },
  missing: { icon: '⚠️', label: 'Missing', tone: 'amber' },
  non_compliant: { icon: '❌', label: 'Non-compliant', tone: 'red' },
};

// A status the table does not know is shown as missing.
export const itemStatusStyle = (status) =>
  Object.hasOwn(ITEM_STATUS_STYLES, status) ? ITEM_STATUS_STYLES[status] : ITEM_STATUS_STYLES.missing;

export const INSIGHT_CATEGORY_LABELS = {
  compliance: 'Compliance gaps',
  financial_health: 'Financial health',
  tax_planning: 'Tax planning',
  payroll: 'Payroll obligations',
  strategic: 'Strategic advice',
};

export const insightCategoryLabel = (category) => labelFrom(INSIGHT_CATEGORY_LABELS, category);

const SEVERITY_TONES = { critical: 'red', warning: 'amber', info: 'slate' };
export const severityTone = (severity) => (Object.hasOwn(SEVERITY_TONES, severity) ? SEVERITY_TONES[severity] : 'slate');

// The sentence on the net figure being edited.
export function netPositionText(netCents) {
  if (netCents > 0) return `Company is currently profitable with ${moneyText(netCents)} net income.`;
  if (netCents < 0) return `Company is currently loss-making with ${moneyText(-netCents)} deficit.`;
  return 'No net profit/loss captured yet — enter figures or upload financial statements.';
}

// A growth percentage against last year: "+" when zero or more; "n/a" when
// last year's figure was none.
export function growthText(percent) {
  if (percent === null || percent === undefined) return 'n/a';
  return `${percent >= 0 ? '+' : ''}${percent}%`;
}

// Advisory notes in groups by category, the groups in the order of their
// first note.
export function groupNotesByCategory(notes) {
  const groups = new Map();
  for (const note of notes ?? []) {
    if (!groups.has(note.category)) groups.set(note.category, []);
    groups.get(note.category).push(note);
  }
  return [...groups].map(([category, items]) => ({ category, notes: items }));
}

// The entity class in the preview's checklist heading: its first "_" as a blank.
export const entityClassHeading = (entityClass) => String(entityClass ?? '').replace('_', ' ');
