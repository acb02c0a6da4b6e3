// The firm and company particulars of step 4, kept in browser storage while
// the user is signed in: they survive leaving and reopening the step, and are
// removed at log-out and when the page starts, so nothing of one user's
// working area reaches the next.
import { FIRM_SIGNOFF_FIELDS } from '../../engines/auditorsReport.js';
import { FIRM_LETTERHEAD_FIELDS } from '../../engines/statementsPackage.js';

export const FIRM_KEY = 'orvelline.report.firm';
export const PARTICULARS_KEY = 'orvelline.report.particulars';
const WORKING_AREA_KEYS = [FIRM_KEY, PARTICULARS_KEY];

export const FIRM_FIELDS = [...FIRM_SIGNOFF_FIELDS, ...FIRM_LETTERHEAD_FIELDS];

export const FIRM_DEFAULTS = Object.fromEntries(FIRM_FIELDS.map(({ key }) => [key, '']));

export const PARTICULARS_DEFAULTS = {
  companyNo: '',
  incorporatedUnder: 'Companies Act 2016',
  registeredOffice: [],
  principalPlace: [],
  directors: [],
  principalActivities: '',
  fmDirector: '',
  place: 'Kuala Lumpur',
  commissionerOfOaths: '',
  auditFee: '',
};

function storage() {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

// The stored object laid over the defaults; anything unreadable gives them.
export function readStored(key, defaults) {
  try {
    const parsed = JSON.parse(storage()?.getItem(key) ?? 'null');
    if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed)) return { ...defaults };
    return { ...defaults, ...parsed };
  } catch {
    return { ...defaults };
  }
}

export function writeStored(key, value) {
  try {
    storage()?.setItem(key, JSON.stringify(value));
  } catch {
    // A full or unavailable storage only loses the particulars for next time.
  }
}

export function clearWorkingAreaStorage() {
  for (const key of WORKING_AREA_KEYS) {
    try {
      storage()?.removeItem(key);
    } catch {
      // Nothing stored can be removed either.
    }
  }
}

// A comma-separated text as a list: items trimmed, empty ones dropped.
export const listFromText = (text) => String(text).split(',').map((item) => item.trim()).filter((item) => item !== '');

export const textFromList = (list) => (Array.isArray(list) ? list.join(', ') : '');
