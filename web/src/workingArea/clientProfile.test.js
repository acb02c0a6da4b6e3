import { expect, test } from 'vitest';
import { buildClientProfile, employeeCountFrom, fyeForInput, isProfileReady, readFye } from './clientProfile.js';

const form = (fields) => ({
  companyName: 'XYZ SDN BHD', entityType: 'Sdn Bhd', fye: '31/03/2026', employeeCount: '', turnover: '', totalAssets: '', unavailable: [], ...fields,
});

test.each([
  ['12.6', 13], ['-3', 0], ['', 0], ['abc', 0], [' 7 ', 7], ['0.4', 0],
])('employee count %j is %j', (text, count) => {
  expect(employeeCountFrom(text)).toBe(count);
});

test('the profile carries what was typed; flagged figures keep their entry', () => {
  expect(buildClientProfile(form({
    companyName: '  XYZ SDN BHD ', entityType: 'PLT', employeeCount: '12.6', turnover: '1,200,000.00', totalAssets: '',
    unavailable: ['total_assets', 'employee_count'],
  }))).toEqual({
    company_name: 'XYZ SDN BHD', entity_type: 'PLT', annual_turnover_cents: 120000000, total_assets_cents: 0,
    employee_count: 13, fye_date: '2026-03-31', unavailable: ['employee_count', 'total_assets'],
  });
});

test.each([
  ['31/03/2026', true], ['2026-03-31', true], ['31/02/2026', false], ['29/02/2024', true], ['31/13/2026', false], ['', false],
])('FYE %j makes the form ready: %j', (fye, ready) => {
  expect(isProfileReady(form({ fye }))).toBe(ready);
  expect(isProfileReady(form({ fye, companyName: '   ' }))).toBe(false);
});

test('the FYE is shown day first', () => {
  expect(fyeForInput('2026-02-28')).toBe('28/02/2026');
  expect(fyeForInput('2026-2-28')).toBe('2026-2-28');
  expect(fyeForInput(null)).toBe('');
  expect(readFye('31/02/2026')).toEqual({ date: '2026-02-31', valid: false });
});
