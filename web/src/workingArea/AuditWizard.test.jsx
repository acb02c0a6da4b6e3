// @vitest-environment jsdom
import { useReducer } from 'react';
import { afterEach, expect, test, vi } from 'vitest';
import { render, unmountAll, userAction } from '../testing/render.js';
import AuditWizard from './AuditWizard.jsx';
import { emptyWizard, wizardReducer } from './wizard.js';

vi.mock('../api/ledger.js', () => ({
  validateMalaysianBatch: vi.fn(() => new Promise(() => {})),
}));

afterEach(() => unmountAll());

function Harness({ start }) {
  const [wizard, dispatch] = useReducer(wizardReducer, start);
  return <AuditWizard wizard={wizard} dispatch={dispatch} diagnostics={{ counts: { entries: 0, errors: 0 }, onCountsChange() {} }} />;
}

const stepButtons = (root) => [...root.querySelectorAll('nav[aria-label="Wizard steps"] button')];
const sidebarText = (root) => root.querySelector('aside').textContent;
const backButton = (root) => [...root.querySelectorAll('aside button')].find((b) => b.textContent.startsWith('← '));

test('only open steps respond; markers and back texts follow the current step; the slot follows the step', async () => {
  const profile = {
    company_name: 'XYZ SDN BHD', entity_type: 'Sdn Bhd', fye_date: '2026-03-31', employee_count: 3,
    annual_turnover_cents: 1, total_assets_cents: 1, unavailable: [],
  };
  const root = await render(<Harness start={emptyWizard()} />);
  const steps = stepButtons(root);
  expect(steps.map((b) => b.getAttribute('aria-disabled'))).toEqual([null, 'true', 'true', 'true', 'true']);
  expect(backButton(root)).toBeUndefined();
  expect(sidebarText(root)).toContain('Upload at least one file with rows to continue.');
  await userAction(() => steps[1].click());
  expect(root.querySelector('main h1').textContent).toBe('1 · Ingest');

  await unmountAll();
  const withData = { ...emptyWizard(), records: [{ invoice_num: 'INV-1', amount_cents: 100 }], profile, step: 'review' };
  const later = await render(<Harness start={withData} />);
  expect(stepButtons(later).map((b) => b.getAttribute('aria-disabled'))).toEqual([null, null, null, null, null]);
  expect(stepButtons(later).map((b) => b.querySelector('[aria-hidden]').textContent)).toEqual(['✓', '✓', '3', '4', '5']);
  expect(backButton(later).textContent).toBe('← Back to client details');
  expect(sidebarText(later)).toContain('Fiscal ledger · 2026');

  const texts = [];
  for (const key of ['sme', 'report', 'review', 'details']) {
    await userAction(() => stepButtons(later)[['ingest', 'details', 'review', 'report', 'sme'].indexOf(key)].click());
    texts.push(backButton(later).textContent);
  }
  expect(texts).toEqual(['← Back to report', '← Back to review', '← Back to client details', '← Back to file']);
  expect(sidebarText(later)).not.toContain('Fiscal ledger');
  expect(sidebarText(later)).toContain('Check compliance →');
  await userAction(() => backButton(later).click());
  expect(later.querySelector('main h1').textContent).toBe('1 · Ingest');
  expect(sidebarText(later)).not.toContain('Check compliance →');
});
