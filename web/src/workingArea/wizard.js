// The working area's steps and the data it carries between them. The state
// lives in the shell, so switching views keeps it and signing out drops it.

export const WIZARD_STEPS = [
  { key: 'ingest', label: '1 · Ingest', description: 'Upload ledger files' },
  { key: 'details', label: '2 · Client details', description: 'Profile + FYE' },
  { key: 'review', label: '3 · Review', description: 'Findings + freeze' },
  { key: 'report', label: '4 · Report', description: 'Draft statements' },
  { key: 'sme', label: '5 · SME triage', description: 'Exemption check' },
];

export const BACK_LABELS = {
  details: 'Back to file',
  review: 'Back to client details',
  report: 'Back to review',
  sme: 'Back to report',
};

export const DEFAULT_HINTS = { company_name: null, entity_type: null, employee_count: null };

// step: the current step's key; opened: counts every opening, so a step
// opened again starts afresh.
export function emptyWizard() {
  return { records: [], hints: DEFAULT_HINTS, profile: null, step: 'ingest', opened: 0 };
}

export function isStepOpen(key, { records, profile }) {
  if (key === 'ingest') return true;
  if (key === 'details') return records.length > 0;
  return profile !== null;
}

const stepIndex = (key) => WIZARD_STEPS.findIndex((step) => step.key === key);

function opening(state, key) {
  if (!isStepOpen(key, state)) return state;
  return { ...state, step: key, opened: state.opened + 1 };
}

export function wizardReducer(state, action) {
  switch (action.type) {
    case 'open':
      return opening(state, action.step);
    case 'back': {
      const index = stepIndex(state.step);
      return index > 0 ? opening(state, WIZARD_STEPS[index - 1].key) : state;
    }
    case 'ingested':
      return opening({ ...state, records: action.records, hints: action.hints }, 'details');
    case 'profiled': {
      // A profile arriving after the user moved on is kept, but does not
      // pull the user back.
      const stored = { ...state, profile: action.profile };
      return state.step === 'details' ? opening(stored, 'review') : stored;
    }
    case 'reset':
      return emptyWizard();
    default:
      return state;
  }
}
