import { describe, expect, test } from 'vitest';
import { SME_CHECK_TEXTS, employeeCount, routeText, smeCommandRequest, smeMoney, smeRequestFromForm, SME_ROUTE_TEXTS } from './smeTriage.js';

const form = (fields = {}) => ({
  companyName: ' Maju Jaya Sdn Bhd ',
  regNo: '',
  fye: '2025-12-31',
  entityType: 'Berhad',
  isDormantCy: false,
  isDormantPy: false,
  groupMember: true,
  hasPy: true,
  employees: '12',
  cy: { revenue: '1,500,399.00', totalAssets: '2,332,012.55', pbt: '(75,146.55)' },
  py: { revenue: '1,200,000', totalAssets: 'n/a', pbt: '0' },
  ...fields,
});

describe('the assessment form', () => {
  test('becomes the request, with an unreadable prior-year amount as 0', () => {
    const { request } = smeRequestFromForm(form());
    expect(request).toEqual({
      companyName: 'Maju Jaya Sdn Bhd',
      regNo: null,
      fye: '2025-12-31',
      entityType: 'Berhad',
      isDormantCy: false,
      isDormantPy: false,
      groupMember: true,
      cy: { revenueCents: 150039900, totalAssetsCents: 233201255, pbtCents: -7514655, employees: 12 },
      py: { revenueCents: 120000000, totalAssetsCents: 0, pbtCents: 0, employees: 12 },
    });
    expect(smeCommandRequest(request).entityType).toBe('sdn_bhd');
    expect(smeRequestFromForm(form({ hasPy: false, py: { revenue: '', totalAssets: '', pbt: '' } })).request.py).toBeNull();
  });

  test.each([
    ['a missing current-year figure', { cy: { revenue: '', totalAssets: '1', pbt: '1' } }, SME_CHECK_TEXTS.currentYear],
    ['an unreadable current-year figure', { cy: { revenue: 'abc', totalAssets: '1', pbt: '1' } }, SME_CHECK_TEXTS.currentYear],
    ['12.5 employees', { employees: '12.5' }, SME_CHECK_TEXTS.employees],
    ['more employees than the back end counts', { employees: '5e9' }, SME_CHECK_TEXTS.employees],
    ['-1 employees', { employees: '-1' }, SME_CHECK_TEXTS.employees],
    ['a blank prior-year figure', { py: { revenue: '1', totalAssets: ' ', pbt: '1' } }, SME_CHECK_TEXTS.priorYear],
    ['a year end without its day', { fye: '2025-12' }, SME_CHECK_TEXTS.fye],
    ['no year end', { fye: '' }, SME_CHECK_TEXTS.fye],
  ])('refuses %s', (_, fields, error) => {
    expect(smeRequestFromForm(form(fields))).toEqual({ error });
  });

  test('the first failing check is the one shown', () => {
    expect(smeRequestFromForm(form({ cy: { revenue: '', totalAssets: '', pbt: '' }, employees: 'x', fye: '' }))).toEqual({
      error: SME_CHECK_TEXTS.currentYear,
    });
  });

  test.each([['', 0], ['  7 ', 7], ['4294967295', 4294967295], ['4294967296', null], ['1.0', 1], ['seven', null]])(
    'employees %j',
    (text, count) => expect(employeeCount(text)).toBe(count),
  );
});

test('money and route texts', () => {
  expect(smeMoney(123456)).toBe('RM1,234.56');
  expect(smeMoney(-7514655)).toBe('-RM75,146.55');
  expect(smeMoney(5, { gap: true })).toBe('RM 0.05');
  expect(smeMoney(-5, { gap: true })).toBe('-RM 0.05');
  expect(routeText('something_new')).toBe(SME_ROUTE_TEXTS.full_statutory_audit);
});
