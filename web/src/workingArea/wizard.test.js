import { describe, expect, test } from 'vitest';
import { DEFAULT_HINTS, emptyWizard, isStepOpen, wizardReducer } from './wizard.js';

const rows = [{ invoice_num: 'INV-1' }];
const hints = { company_name: 'XYZ SDN BHD', entity_type: 'Sdn Bhd', employee_count: 3 };
const profile = { company_name: 'XYZ SDN BHD', fye_date: '2026-03-31' };

const run = (...actions) => actions.reduce(wizardReducer, emptyWizard());

describe('gating', () => {
  test.each([
    ['nothing yet', { records: [], profile: null }, ['ingest']],
    ['rows', { records: rows, profile: null }, ['ingest', 'details']],
    ['a profile', { records: rows, profile }, ['ingest', 'details', 'review', 'report', 'sme']],
  ])('with %s the open steps are %j', (_, data, open) => {
    expect(['ingest', 'details', 'review', 'report', 'sme'].filter((key) => isStepOpen(key, data))).toEqual(open);
  });

  test('a closed step does not open', () => {
    expect(run({ type: 'open', step: 'review' })).toEqual(emptyWizard());
  });
});

test('step 1 stores rows and hints and opens details; step 2 stores the profile and opens review', () => {
  const afterIngest = run({ type: 'ingested', records: rows, hints });
  expect(afterIngest).toMatchObject({ step: 'details', records: rows, hints, profile: null });
  const afterDetails = wizardReducer(afterIngest, { type: 'profiled', profile });
  expect(afterDetails).toMatchObject({ step: 'review', profile });
});

test('a profile that arrives after the user left details is kept without moving', () => {
  const state = run({ type: 'ingested', records: rows, hints }, { type: 'open', step: 'ingest' }, { type: 'profiled', profile });
  expect(state).toMatchObject({ step: 'ingest', profile });
});

test('back keeps the data and opens the step before; every opening counts', () => {
  const state = run({ type: 'ingested', records: rows, hints }, { type: 'profiled', profile }, { type: 'open', step: 'sme' });
  const steps = [];
  let current = state;
  for (let i = 0; i < 5; i += 1) {
    current = wizardReducer(current, { type: 'back' });
    steps.push(current.step);
  }
  expect(steps).toEqual(['report', 'review', 'details', 'ingest', 'ingest']);
  expect(current).toMatchObject({ records: rows, hints, profile });
  expect(current.opened).toBeGreaterThan(state.opened + 3);
});

test('reset empties everything', () => {
  const state = run({ type: 'ingested', records: rows, hints }, { type: 'profiled', profile }, { type: 'reset' });
  expect(state).toEqual({ records: [], hints: DEFAULT_HINTS, profile: null, step: 'ingest', opened: 0 });
});
