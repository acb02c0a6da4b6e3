// The secretary's label tables. A type not in its table shows its raw text.
import { labelFrom } from '../../ui/labels.js';

export const FILING_TYPES = [
  {
    value: 'ssm_annual_return',
    label: 'SSM – Annual Return',
    guide: 'File within 30 days of the AGM. Annual return + financial statements with SSM.',
  },
  {
    value: 'lhdn_tax',
    label: 'LHDN – Tax (Form C)',
    guide: 'Submit Form C / e-Filing within 7 months of FYE (companies), with audited accounts.',
  },
  {
    value: 'epf_socso',
    label: 'EPF / SOCSO',
    guide: 'Monthly contributions are due by the 15th of the following month; a final remittance covers the FYE month.',
  },
];

const FILING_TYPE_LABELS = Object.fromEntries(FILING_TYPES.map((type) => [type.value, type.label]));
export const filingTypeLabel = (type) => labelFrom(FILING_TYPE_LABELS, type);

export const FILING_STATUSES = [
  { value: 'draft', label: 'Draft' },
  { value: 'submitted', label: 'Submitted' },
  { value: 'confirmed', label: 'Confirmed' },
];

export const FILING_STATUS_TONES = { draft: 'slate', submitted: 'blue', confirmed: 'emerald' };

export const GOVERNANCE_RECORD_TYPES = {
  director: 'Director',
  resolution: 'Resolution',
  share_allotment: 'Share Allotment',
  register: 'Register',
};
export const governanceTypeLabel = (type) => labelFrom(GOVERNANCE_RECORD_TYPES, type);

export const PROVIDERS = { groq: 'Groq', hf: 'HF' };
