// The rules the page shares with the back end, read from the one table both
// sides test against.
import { readFileSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { SAMPLE_REPORT } from '../engines/complianceReportPdf.js';
import { parseLedgerSheet } from '../engines/ledger/sheet.js';
import { normalizeSmeEntityType, smeEntityTypeOf, smeMoney, smeTriageFileName } from '../engines/smeTriage.js';
import { toIsoDate } from '../engines/ledger/values.js';
import { buildClientProfile, isProfileReady, readFye } from './clientProfile.js';
import { finalizeFileNames } from './report/reportRules.js';
import { bannerText, countdown, findingsByInvoice, rowSeverity } from './review/reviewRules.js';

const vectors = JSON.parse(readFileSync(new URL('../../../tests/vectors/shared_rules.json', import.meta.url), 'utf8'));

const form = (fields) => ({
  companyName: 'Maju Jaya Sdn Bhd', entityType: 'Sdn Bhd', fye: '31/12/2025', employeeCount: '', turnover: '', totalAssets: '', unavailable: [], ...fields,
});

describe('financial year end as typed', () => {
  test.each(vectors.fye_acceptance.rows)('$typed', ({ typed, to_iso_date, step2_ready }) => {
    expect(toIsoDate(typed)).toBe(to_iso_date);
    expect(readFye(typed).valid).toBe(step2_ready);
    expect(isProfileReady(form({ fye: typed }))).toBe(step2_ready);
  });
});

describe('countdown', () => {
  test.each(vectors.due_dates.rows)('$days_remaining days', ({ days_remaining, countdown: text, tone }) => {
    expect(countdown(days_remaining)).toEqual({ text, tone });
  });
});

describe('batch findings as step 3 shows them', () => {
  test.each(vectors.batch_findings.rows)('$name', ({ records, findings, can_proceed, banner, row_severities }) => {
    expect(bannerText({ can_proceed, missing_fields: findings }).text).toBe(banner);
    const byInvoice = findingsByInvoice(findings);
    expect(records.map((record) => rowSeverity(byInvoice.get(record.invoice_num) ?? []))).toEqual(row_severities);
  });
});

describe('ledger row dates', () => {
  test.each(vectors.ledger_row_dates.rows)('$invoice_cell and $entry_cell', ({ invoice_cell, entry_cell, invoice_date, entry_date }) => {
    const { records } = parseLedgerSheet([['Invoice No', 'Invoice Date', 'Entry Date', 'Amount'], ['INV-1', invoice_cell, entry_cell, '1.00']]);
    expect(records[0]).toMatchObject({ invoice_date, entry_date });
  });
});

describe('figures typed in step 2', () => {
  test.each(vectors.profile_figures.rows)('$employees staff, $turnover turnover, $assets assets', (row) => {
    const profile = buildClientProfile(form({ employeeCount: row.employees, turnover: row.turnover, totalAssets: row.assets }));
    expect(profile).toMatchObject({
      employee_count: row.employee_count,
      annual_turnover_cents: row.annual_turnover_cents,
      total_assets_cents: row.total_assets_cents,
    });
  });
});

describe('names of the saved PDFs', () => {
  test.each(vectors.page_file_names.rows)('$company', ({ company, fye, package_file, workpaper_file, sme_file }) => {
    const profile = { company_name: company, fye_date: fye };
    const result = { ok: true, package: { company: company || null, fye: fye || null } };
    expect(finalizeFileNames(result, profile)).toEqual({ package: package_file, workpaper: workpaper_file });
    expect(finalizeFileNames(null, profile)).toEqual({ package: package_file, workpaper: workpaper_file });
    expect(smeTriageFileName(company, fye)).toBe(sme_file);
  });

  test('the report card has its fixed name', () => {
    expect(SAMPLE_REPORT.fileName).toBe(vectors.page_file_names.report_card_file);
  });
});

describe('entity types sent to the SME triage', () => {
  test.each(vectors.entity_keys.rows)('"$typed"', ({ typed, profile_choice, normalized, page_error }) => {
    expect(smeEntityTypeOf(typed)).toBe(profile_choice);
    if (normalized === null) expect(() => normalizeSmeEntityType(typed)).toThrow(page_error);
    else expect(normalizeSmeEntityType(typed)).toBe(normalized);
  });
});

describe('SME materiality as step 5 writes it', () => {
  test.each(vectors.sme_materiality.rows)('$name', ({ base_cents, performance_cents, de_minimis_cents, texts, report_card_fixed_text }) => {
    expect([base_cents, performance_cents, de_minimis_cents].map((cents) => smeMoney(cents))).toEqual(texts);
    if (!report_card_fixed_text) return;
    const card = [SAMPLE_REPORT.pbtCents, SAMPLE_REPORT.planningCents, SAMPLE_REPORT.performanceCents, SAMPLE_REPORT.deMinimisCents];
    expect(card.map((cents) => smeMoney(cents, { gap: true }))).toEqual(Object.values(report_card_fixed_text));
  });
});
