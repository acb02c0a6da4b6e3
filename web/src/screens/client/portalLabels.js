// The portal's own label and colour tables.
import { labelFrom } from '../../ui/labels.js';

// By the dashboard's compliance status; another value shows as pending.
export const PORTAL_STATUS_BADGES = {
  ready: { label: 'Ready', tone: 'emerald' },
  pending: { label: 'Pending', tone: 'slate' },
  overdue: { label: 'Overdue', tone: 'red' },
  upcoming: { label: 'Upcoming', tone: 'amber' },
};
export const portalStatusBadge = (status) => PORTAL_STATUS_BADGES[status] ?? PORTAL_STATUS_BADGES.pending;

export const PORTAL_FILING_LABELS = {
  ssm_annual_return: 'SSM annual return',
  lhdn_tax: 'LHDN tax',
  epf_socso: 'EPF/SOCSO',
};
export const portalFilingLabel = (type) => labelFrom(PORTAL_FILING_LABELS, type);

export const EMAIL_STATUS_TONES = { sent: 'emerald', failed: 'red' };

export const TIMELINE_DOTS = { sign_off: 'bg-emerald-500', filing: 'bg-emerald-500', trail: 'bg-slate-400' };
export const timelineDot = (kind) => TIMELINE_DOTS[kind] ?? 'bg-indigo-500';
