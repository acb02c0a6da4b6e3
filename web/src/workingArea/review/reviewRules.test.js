import { expect, test } from 'vitest';
import { bannerText, confirmNotice, findingsByInvoice, negativeAmountsError, rowSeverity } from './reviewRules.js';

const finding = (invoice_num, severity, missing_field_name = 'Narration') => ({ invoice_num, severity, missing_field_name });

test('findings group by invoice; a row with an empty number lists the company-level ones too', () => {
  const byInvoice = findingsByInvoice([finding('', 'Warning', 'Statutory Audit (Sdn Bhd)'), finding('A', 'Warning'), finding('A', 'Critical'), finding('', 'Critical')]);
  expect(byInvoice.get('A').map(({ severity }) => severity)).toEqual(['Warning', 'Critical']);
  expect(rowSeverity(byInvoice.get('A'))).toBe('Critical');
  expect(rowSeverity(byInvoice.get(''))).toBe('Critical');
  expect(rowSeverity([finding('B', 'Warning')])).toBe('Warning');
  expect(rowSeverity([])).toBeNull();
});

test.each([
  [{ can_proceed: true, missing_fields: [finding('A', 'Warning')] }, 'Ready to proceed — no critical findings.'],
  [{ can_proceed: false, missing_fields: [finding('A', 'Critical'), finding('', 'Warning')] }, 'Blocked: 1 critical must be resolved before filing.'],
  [{ can_proceed: false, missing_fields: [finding('A', 'Critical'), finding('B', 'Critical')] }, 'Blocked: 2 criticals must be resolved before filing.'],
])('banner %#', (preview, text) => {
  expect(bannerText(preview).text).toBe(text);
});

test.each([
  [{ employee_count: 4, annual_turnover_cents: 0, total_assets_cents: 10, unavailable: [] },
    'Please confirm: Annual turnover is entered as 0 and used as-is in the exemption test. If that field is really unknown, go back to Step 2 and flag "I don\'t have this" so it can be sourced properly.'],
  [{ employee_count: 0, annual_turnover_cents: 0, total_assets_cents: 0, unavailable: ['annual_turnover'] },
    'Please confirm: Employee count, Total assets are entered as 0 and used as-is in the exemption test. If that field is really unknown, go back to Step 2 and flag "I don\'t have this" so it can be sourced properly.'],
  [{ employee_count: 1, annual_turnover_cents: 1, total_assets_cents: 1, unavailable: [] }, null],
])('confirm notice %#', (profile, text) => {
  expect(confirmNotice(profile)).toBe(text);
});

test('negative amounts are named, ten at most', () => {
  const rows = (amounts) => amounts.map((amount_cents, i) => ({ invoice_num: amount_cents < 0 ? `CN-${i + 1}` : `INV-${i + 1}`, amount_cents }));
  expect(negativeAmountsError(rows([1, 2, -3, 4, 5, 6, -7]))).toBe(
    'Persist error: the ledger takes no negative amounts — rows 3 (CN-3), 7 (CN-7).');
  expect(negativeAmountsError([{ invoice_num: '', amount_cents: -1 }])).toBe(
    'Persist error: the ledger takes no negative amounts — row 1.');
  expect(negativeAmountsError(rows(Array.from({ length: 13 }, () => -1)))).toBe(
    'Persist error: the ledger takes no negative amounts — rows 1 (CN-1), 2 (CN-2), 3 (CN-3), 4 (CN-4), 5 (CN-5), 6 (CN-6), 7 (CN-7), 8 (CN-8), 9 (CN-9), 10 (CN-10) and 3 more.');
  expect(negativeAmountsError(rows([0, 1]))).toBeNull();
});
