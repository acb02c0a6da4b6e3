import { describe, expect, test } from 'vitest';
import { FIXTURE_FIRM, FIXTURE_PARTICULARS, workingDocuments } from '../../testing/statementsFixture.js';
import {
  NO_PDF_TEXT,
  buildSmeRequestFromFigures,
  checklistOf,
  finalizeStem,
  fiscalYear,
  folderOf,
  workpaperFye,
  gatekeeperInputs,
  missingItems,
  readEntry,
  runPrecheck,
  withRole,
} from './reportRules.js';
import { FIRM_DEFAULTS, PARTICULARS_DEFAULTS } from './particulars.js';

const PROFILE = { company_name: 'Sinar Harapan Trading Sdn Bhd', entity_type: 'Sdn Bhd', fye_date: '2025-12-31', employee_count: 8 };

function fourEntries() {
  const texts = workingDocuments();
  return [['tb.pdf', texts.tbText], ['bs.pdf', texts.bsText], ['pl.pdf', texts.plText], ['gl.pdf', texts.glText]].map(([name, text]) =>
    readEntry(name, text));
}

describe('entries and the pre-check', () => {
  test('four detected documents make an issued package; a text-less file is listed with its reason', () => {
    const entries = fourEntries();
    expect(entries.map((entry) => entry.role)).toEqual(['trial_balance', 'balance_sheet', 'profit_loss', 'general_ledger']);
    expect(readEntry('scan.pdf', ' \n ')).toMatchObject({ role: null, auto: null, error: NO_PDF_TEXT });
    const { gatekeeper, figures, result } = runPrecheck({ entries, profile: PROFILE, firm: FIXTURE_FIRM, particulars: FIXTURE_PARTICULARS });
    expect(gatekeeper.verdict).toBe('GREEN');
    expect(figures.fyeIso).toBe('2025-12-31');
    expect(result).toMatchObject({ ok: true, verdict: 'GREEN' });
  });

  test('a role overridden to None drops the file out of the gatekeeper and the figures', () => {
    const entries = withRole(fourEntries(), 'tb.pdf', null);
    expect(gatekeeperInputs(entries).map((input) => input.filename)).toEqual(['bs.pdf', 'pl.pdf', 'gl.pdf']);
    const { gatekeeper, figures, result } = runPrecheck({ entries, profile: PROFILE, firm: FIXTURE_FIRM, particulars: FIXTURE_PARTICULARS });
    expect(gatekeeper.missingRoles.map((role) => role.key)).toEqual(['trial_balance']);
    expect(figures).toBeNull();
    expect(result).toMatchObject({ ok: false, verdict: 'RED', opinion: 'not_issued' });
    expect(runPrecheck({ entries: entries.map((entry) => ({ ...entry, role: null })), profile: PROFILE })).toBeNull();
  });

  test('a chosen role counts as one plain hit, for every entry of that name', () => {
    const entries = withRole([...fourEntries(), readEntry('gl.pdf', 'General Ledger again')], 'gl.pdf', 'profit_loss');
    const inputs = gatekeeperInputs(entries);
    expect(inputs.filter((input) => input.filename === 'gl.pdf').map((input) => input.detected)).toEqual([
      { key: 'profit_loss', label: 'Profit and Loss', matched: [], score: { hits: 1, firstAt: 0 } },
      { key: 'profit_loss', label: 'Profit and Loss', matched: [], score: { hits: 1, firstAt: 0 } },
    ]);
    expect(inputs[0].detected.score.hits).toBeGreaterThan(0);
    expect(inputs[0].detected.matched).toContain('Trial Balance');
  });
});

describe('finalising', () => {
  test('every checklist item must be filled, with text that is not only blanks', () => {
    expect(missingItems(checklistOf(FIRM_DEFAULTS, PARTICULARS_DEFAULTS))).toHaveLength(10);
    expect(missingItems(checklistOf(FIXTURE_FIRM, FIXTURE_PARTICULARS))).toEqual([]);
    expect(missingItems(checklistOf({ ...FIXTURE_FIRM, location: '  ' }, { ...FIXTURE_PARTICULARS, directors: [] }))).toEqual([
      'Location', 'Directors',
    ]);
  });

  test.each([
    ['ABC Trading (M) Sdn. Bhd.', 'ABC_Trading_M_Sdn._Bhd.'],
    ['Acme & Co Sdn. Bhd.', 'Acme__Co_Sdn._Bhd.'],
    ['Tab\tand  blanks', 'Tab_and_blanks'],
  ])('stem of %j', (name, stem) => expect(finalizeStem(name)).toBe(stem));

  test('the year comes from the package, else the profile', () => {
    expect(fiscalYear({ package: { fye: '2024-06-30' } }, PROFILE)).toBe('2024');
    expect(fiscalYear({ package: { fye: null } }, PROFILE)).toBe('2025');
    expect(fiscalYear(null, { fye_date: null })).toBe('year');
    expect(folderOf('/home/a/reports/x.pdf')).toBe('/home/a/reports');
    expect(folderOf('C:\\Users\\a\\x.pdf')).toBe('C:\\Users\\a');
  });

  test('the workpaper is assessed for a whole date, a month standing for its last day', () => {
    expect(workpaperFye({ package: { fye: '2025-12' } }, PROFILE)).toBe('2025-12-31');
    expect(workpaperFye({ package: { fye: '2024-02' } }, PROFILE)).toBe('2024-02-29');
    expect(workpaperFye({ package: { fye: '2025-06-30' } }, PROFILE)).toBe('2025-06-30');
    expect(workpaperFye({ package: { fye: null } }, PROFILE)).toBe('2025-12-31');
    expect(workpaperFye(null, { fye_date: null })).toBe(null);
  });

  test('the workpaper request takes profit before tax as net earnings with taxation added back', () => {
    const figures = {
      figures: {
        pl: { totals: { income: 1500399.15, netEarnings: 60000.5, taxation: 15146.05 }, priorTotals: { income: 1200000, netEarnings: 1000, taxation: null } },
        bs: { totals: { totalAssets: 2332012.55 }, priorTotals: { totalAssets: 2100000 } },
      },
    };
    const request = buildSmeRequestFromFigures({
      figures,
      fye: '2025-12-31',
      profile: { ...PROFILE, entity_type: 'PLT' },
      result: null,
      particulars: { companyNo: ' 201901012345 ' },
      options: { dormant: true, groupMember: false },
    });
    expect(request).toEqual({
      companyName: PROFILE.company_name,
      regNo: '201901012345',
      fye: '2025-12-31',
      entityType: 'PLT',
      isDormantCy: true,
      isDormantPy: true,
      groupMember: false,
      cy: { revenueCents: 150039915, totalAssetsCents: 233201255, pbtCents: 7514655, employees: 8 },
      py: { revenueCents: 120000000, totalAssetsCents: 210000000, pbtCents: 100000, employees: 8 },
    });
    figures.figures.pl.priorTotals.netEarnings = null;
    expect(buildSmeRequestFromFigures({ figures, fye: '2025-12-31', profile: {}, result: { package: { company: 'Pkg Sdn Bhd' } }, particulars: {}, options: { dormant: false, groupMember: true } }))
      .toMatchObject({ companyName: 'Pkg Sdn Bhd', regNo: null, entityType: 'Sdn Bhd', py: null, cy: { employees: 0 } });
  });
});
