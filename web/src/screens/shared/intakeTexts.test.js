import { describe, expect, test } from 'vitest';
import {
  checklistForRole,
  clientDetailLine,
  clientStatusBadge,
  emptyClientsText,
  filteredClients,
  firmToChoose,
  missingLine,
  outcomeLine,
  roleUploadNote,
  statusHeading,
  statusLine,
  uploadArguments,
  uploadSummaryText,
} from './intakeTexts.js';

const KEYS = ['financial_statements', 'ssm_annual_return', 'tax_filings', 'payroll', 'governance_docs'];
const report = (statuses, extra = {}) => ({
  clientId: 1,
  complete: statuses.every((s) => s === 'present'),
  presentCount: statuses.filter((s) => s === 'present').length,
  missingCount: statuses.filter((s) => s === 'missing').length,
  items: KEYS.map((key, i) => ({ key, label: key.toUpperCase(), status: statuses[i], docs: 0 })),
  ...extra,
});

describe('intake summary texts', () => {
  test.each([
    [{ outcomes: [1, 2], rejected: [] }, 'Intake complete: 2 document(s) registered.'],
    [{ outcomes: [], rejected: ['a.pdf', 'b.pdf'] }, 'Intake complete: 0 document(s) registered, 2 rejected (role-scoped).'],
    [{ outcomes: [1], rejected: ['a'] }, 'Intake complete: 1 document(s) registered, 1 rejected (role-scoped).'],
    [{ outcomes: [{ alreadyFiled: true }, { alreadyFiled: false }, { alreadyFiled: true }], rejected: ['a'] },
      'Intake complete: 1 document(s) registered, 2 already on file, 1 rejected (role-scoped).'],
  ])('upload %#', (result, text) => {
    expect(uploadSummaryText(result)).toBe(text);
  });

  test.each([
    [['present', 'present', 'present', 'present', 'present'], 'All docs present — minimum set satisfied.'],
    [['present', 'present', 'present', 'present', 'missing'], '1 missing item of 5.'],
    [['present', 'missing', 'missing', 'present', 'missing'], '3 missing items of 5.'],
    [['pending', 'pending', 'pending', 'pending', 'pending'], '0 missing items of 5.'],
  ])('checklist %j', (statuses, text) => {
    expect(missingLine(report(statuses))).toBe(text);
  });

  test.each([
    [{ name: 'Alpha', status: 'active', complete: true, missing: [], accountCreated: true, deadlinesSeeded: true },
      'Alpha → ACTIVE', 'Complete · all required · login created · deadlines seeded'],
    [{ name: 'Beta', status: 'incomplete', complete: false, missing: ['payroll', 'tax_filings'], accountCreated: false, deadlinesSeeded: false },
      'Beta → INCOMPLETE', 'Incomplete · payroll, tax_filings'],
    [{ name: 'Gamma', status: 'active', complete: true, missing: [], accountCreated: false, deadlinesSeeded: true },
      'Gamma → ACTIVE', 'Complete · all required · deadlines seeded'],
  ])('client status %#', (status, heading, line) => {
    expect(statusHeading(status)).toBe(heading);
    expect(statusLine(status)).toBe(line);
  });

  test.each([
    [{ category: 'financials', metadata: { fye: null, directors: [] } }, 'classified as Financials (TB / BS / PL / GL)'],
    [{ category: 'governance', metadata: { fye: '2025-12-31', directors: ['A', 'B'] } }, 'classified as Governance (SSM / resolutions) · FYE 2025-12-31 · 2 director(s)'],
    [{ category: 'tax', metadata: { fye: null, directors: ['A'] } }, 'classified as Tax (Form C / CP204) · 1 director(s)'],
    [{ category: 'mystery', metadata: {} }, 'classified as mystery'],
    [{ category: 'payroll', metadata: {}, alreadyFiled: true }, 'classified as Payroll (EPF / SOCSO) · already on file, not stored again'],
  ])('outcome %#', (outcome, text) => {
    expect(outcomeLine(outcome)).toBe(text);
  });

  test.each([
    [{ entityType: 'Sdn Bhd', fye: '2025-12-31' }, 'Sdn Bhd · FYE 2025-12-31'],
    [{ entityType: null, fye: '2025-06-30' }, 'FYE 2025-06-30'],
    [{ entityType: 'PLT', fye: null }, 'PLT'],
    [{ entityType: null, fye: null }, '—'],
  ])('client line %#', (client, text) => {
    expect(clientDetailLine(client)).toBe(text);
  });

  test.each([
    ['draft', 'Draft'],
    ['incomplete', 'Incomplete'],
    ['active', 'Active'],
    ['archived', 'Draft'],
  ])('status badge %s', (status, label) => {
    expect(clientStatusBadge(status).label).toBe(label);
  });

  test('role notes', () => {
    expect(roleUploadNote('secretary')).toBe('Secretary uploads governance docs: resolutions, registers, filings (governance).');
    expect(roleUploadNote('admin')).toBe('Admin uploads for any firm, all document categories.');
  });
});

describe('firm, clients and checklist choices', () => {
  const firms = [{ id: 4 }, { id: 9 }];
  test.each([
    [firms, 9, 9],
    [firms, 2, 4],
    [firms, null, 4],
    [[], 2, 2],
  ])('offered %j with %s chosen gives %s', (offered, chosen, expected) => {
    expect(firmToChoose(offered, chosen)).toBe(expected);
  });

  test('the checklist shows the role’s keys in the role’s order', () => {
    const r = report(['present', 'missing', 'missing', 'present', 'missing']);
    expect(checklistForRole(r, 'accountant').map((i) => i.key)).toEqual(['financial_statements', 'tax_filings', 'payroll']);
    expect(checklistForRole(r, 'secretary').map((i) => i.key)).toEqual(['ssm_annual_return', 'governance_docs']);
    expect(checklistForRole(r, 'admin').map((i) => i.key)).toEqual(KEYS);
    expect(checklistForRole(null, 'admin')).toEqual([]);
  });

  test('filters keep active clients for the accountant and ready ones for the secretary', () => {
    const clients = [{ id: 1, status: 'active' }, { id: 2, status: 'incomplete' }, { id: 3, status: 'draft' }];
    const ready = new Map([[2, true], [3, false]]);
    expect(filteredClients(clients, 'accountant', true, ready).map((c) => c.id)).toEqual([1]);
    expect(filteredClients(clients, 'secretary', true, ready).map((c) => c.id)).toEqual([2]);
    expect(filteredClients(clients, 'secretary', false, ready)).toBe(clients);
    expect(filteredClients(clients, 'admin', true, ready)).toBe(clients);
    expect(emptyClientsText(true)).toBe('No client matches the filter — complete the intake/sign-off first.');
    expect(emptyClientsText(false)).toBe('No clients yet — upload with a new name to auto-create one.');
  });

  test('an upload sends both the chosen client and the trimmed new name, null when empty', () => {
    const user = { userId: 7, role: 'accountant' };
    expect(uploadArguments({ firmId: 3, user, clientId: 5, newClientName: '  Delta Sdn Bhd ' })).toEqual({
      firmId: 3, userId: 7, role: 'accountant', clientId: 5, autoCreateName: 'Delta Sdn Bhd',
    });
    expect(uploadArguments({ firmId: 3, user, clientId: null, newClientName: '   ' })).toEqual({
      firmId: 3, userId: 7, role: 'accountant', clientId: null, autoCreateName: null,
    });
  });
});
