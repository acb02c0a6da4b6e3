// The company situation panel under the bulk intake and the accountant's
// preview dashboard, against the real back end in loopback mode.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { holdCommand, isIpc, saveScreenshot, signInAs } from './harness.mjs';
import { PASSWORDS, startIntakeSession } from './intake-session.mjs';

describe('company situation and preview dashboard against the back end', () => {
  let session;
  let serve;
  let page;
  let ids;
  let region;
  let alertBox;
  let statusBox;
  let sentOf;
  let intakeClient;
  let openIntake;
  let fixture;

  before(async () => {
    session = await startIntakeSession();
    ({ serve, page, ids, region, alertBox, statusBox, sentOf, intakeClient, openIntake, fixture } = session);
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  const FIGURES = [
    ['Revenue (RM)', '120000.00', 12000000],
    ['Expenses (RM)', '80000.50', 8000050],
    ['Net profit / loss (RM)', '39999.50', 3999950],
    ['Cash & equivalents (RM)', '-1500', -150000],
    ['Retained earnings (RM)', '250000', 25000000],
    ['Last year revenue (RM)', '100000', 10000000],
    ['Last year expenses (RM)', '66000.25', 6600025],
    ['Last year net (RM)', '12.346', 1235],
  ];

  test('situation: eight figures saved and shown again, confirmed, validated, a refused and an allowed release', async () => {
    await openIntake('accountant');
    await intakeClient('Beta Trading').click();
    await intakeClient('Alpha Sdn Bhd').click();
    const panel = region('Company situation · Alpha Sdn Bhd');
    await panel.getByTestId('entity-label').getByText('Sdn Bhd (Private Limited Company)', { exact: true }).waitFor();
    await panel.getByText('Release unlocks after: all checklist items compliant, Preview confirmed, and Compliance validated.', { exact: true }).waitFor();
    assert.equal(await panel.getByRole('button', { name: 'Release to auditor' }).isDisabled(), true);

    await panel.getByText('Edit financial figures (draft)', { exact: true }).click();
    for (const [label, typed] of FIGURES) await panel.getByLabel(label, { exact: true }).fill(typed);
    await panel.getByLabel('Revenue (RM)', { exact: true }).focus();
    assert.equal(await panel.getByLabel('Last year net (RM)', { exact: true }).inputValue(), '12.35');
    await panel.getByText('Company is currently profitable with RM 39,999.50 net income.', { exact: true }).waitFor();
    await panel.getByRole('button', { name: 'Save figures' }).click();
    await statusBox().getByText('Financial figures saved.', { exact: true }).waitFor();
    assert.deepEqual(sentOf('sit_save_figures').at(-1), {
      req: {
        clientId: sentOf('sit_preview').at(-1).clientId,
        figures: {
          revenueCents: 12000000,
          expensesCents: 8000050,
          netCents: 3999950,
          cashCents: -150000,
          retainedEarningsCents: 25000000,
          lastYearRevenueCents: 10000000,
          lastYearExpensesCents: 6600025,
          lastYearNetCents: 1235,
        },
        userId: ids.accountant,
      },
    });
    await panel.getByText('+20%', { exact: true }).waitFor();
    await panel.getByText('Negative cash position (overdraft) of RM 1,500.00.', { exact: true }).waitFor();

    // Opened again, every field shows what was saved, last year's expenses too.
    await intakeClient('Beta Trading').click();
    await region('Company situation · Beta Trading').waitFor();
    await intakeClient('Alpha Sdn Bhd').click();
    await panel.getByText('Edit financial figures (draft)', { exact: true }).click();
    for (const [label, , cents] of FIGURES) {
      const shown = (cents / 100).toFixed(2);
      assert.equal(await panel.getByLabel(label, { exact: true }).inputValue(), shown, label);
    }
    await saveScreenshot(page, 'company-situation', panel);

    await panel.getByRole('button', { name: 'Preview draft report' }).click();
    await statusBox().getByText('Preview draft confirmed.', { exact: true }).waitFor();
    await panel.getByRole('button', { name: '✓ Preview confirmed' }).waitFor();
    await panel.getByRole('button', { name: 'Validate compliance' }).click();
    await statusBox().getByText('Compliance validated against Malaysian law.', { exact: true }).waitFor();
    await panel.getByRole('button', { name: '✓ Compliance validated' }).waitFor();

    // The back end has the last word: a correction saved elsewhere since the
    // panel loaded makes it refuse, with its own text.
    const alphaId = sentOf('sit_preview').at(-1).clientId;
    const corrected = await serve.ipc('acc_save_review', {
      req: { clientId: alphaId, entityOverride: null, note: null, itemOverrides: { payroll: 'missing' }, userId: ids.accountant },
    });
    assert.equal(corrected.status, 200, JSON.stringify(corrected.body));
    await panel.getByRole('button', { name: 'Release to auditor' }).click();
    await alertBox()
      .getByText(`auth error: cannot release client #${alphaId} — not all checklist items are compliant`, { exact: true })
      .waitFor();
    await serve.ipc('acc_save_review', {
      req: { clientId: alphaId, entityOverride: null, note: null, itemOverrides: {}, userId: ids.accountant },
    });
    await panel.getByRole('button', { name: 'Release to auditor' }).click();
    await statusBox().getByText('Released "Alpha Sdn Bhd" to the auditor.', { exact: true }).waitFor();
    await panel.getByRole('button', { name: 'Released to auditor ✓' }).waitFor();

    // A save held while an upload for the client reads its situation again
    // (last, as the uploads complete the intake, which sets its deadlines):
    // the read keeps the typed figures, the save is confirmed when it
    // answers, and the next read shows what the back end holds.
    const revenue = panel.getByLabel('Revenue (RM)', { exact: true });
    const uploadFor = async (name) => {
      await serve.dialogs.answer([await fixture(name)]);
      const read = page.waitForResponse(isIpc('sit_preview'));
      await page.getByRole('button', { name: 'Choose files (multi-select)' }).click();
      await statusBox().getByText('Intake complete: 1 document(s) registered.', { exact: true }).waitFor();
      assert.equal((await read).status(), 200);
    };
    await revenue.fill('125000');
    const save = await holdCommand(page, 'sit_save_figures');
    await panel.getByRole('button', { name: 'Save figures' }).click();
    await save.seen;
    await uploadFor('Alpha-EPF-Payroll-2025.pdf');
    assert.deepEqual(sentOf('sit_preview').at(-1), { clientId: alphaId });
    assert.equal(await revenue.inputValue(), '125000.00');
    await save.release();
    await statusBox().getByText('Financial figures saved.', { exact: true }).waitFor();
    await panel.getByRole('button', { name: 'Save figures' }).waitFor();
    assert.equal(sentOf('sit_save_figures').at(-1).req.figures.revenueCents, 12500000);
    await saveScreenshot(page, 'company-situation-saved-during-read', panel);
    const elsewhere = await serve.ipc('sit_save_figures', {
      req: { clientId: alphaId, figures: { ...sentOf('sit_save_figures').at(-1).req.figures, revenueCents: 13000000 }, userId: ids.accountant },
    });
    assert.equal(elsewhere.status, 200, JSON.stringify(elsewhere.body));
    await uploadFor('Alpha-Tax-CP204-2025.pdf');
    await panel.getByText('RM 130,000.00', { exact: true }).waitFor();
    assert.equal(await revenue.inputValue(), '130000.00');
    await page.getByRole('button', { name: 'Log out' }).click();
  });

  test('preview: an override recolours at once, is saved and shown again; the release brings the badge', async () => {
    await signInAs(page, serve, 'accountant', PASSWORDS.user);
    await page.getByRole('heading', { name: 'Accountant · Preview Dashboard' }).waitFor();
    const list = region('Clients');
    await list.getByRole('heading', { name: 'Clients · Trial Audit Firm' }).waitFor();
    await page.getByText('Select a client on the left to preview its compliance bundle.', { exact: true }).waitFor();
    const listed = (name) => list.getByRole('button').filter({ hasText: name });
    await listed('Beta Trading').click();
    const checklist = region('Compliance checklist');
    await checklist.getByRole('heading', { name: 'Compliance checklist · private other' }).waitFor();
    await page.getByText('Missing items — complete the checklist before release', { exact: true }).waitFor();
    await region('Preview bundle · documents on file').getByText('Beta-EPF.xlsx', { exact: true }).waitFor();
    await saveScreenshot(page, 'preview-dashboard');

    await page.getByRole('group', { name: 'View mode' }).getByRole('button', { name: 'Draft' }).click();
    const taxItem = checklist.locator('li[data-key="tax_filings"]');
    assert.equal(await taxItem.getAttribute('data-status'), 'missing');
    await page.getByLabel('Override status for Tax Computation (B Form / business)').selectOption('compliant');
    assert.equal(await taxItem.getAttribute('data-status'), 'compliant');
    await taxItem.getByText('COMPLIANT', { exact: true }).waitFor();
    await page.getByLabel('Override status for Business Registration (SSM ROE)').selectOption('compliant');
    await page.getByLabel('Review note').fill('   ');
    await page.getByRole('button', { name: 'Save draft' }).click();
    await statusBox().getByText('Draft corrections saved.', { exact: true }).waitFor();
    const betaId = sentOf('acc_preview').at(-1).clientId;
    assert.deepEqual(sentOf('acc_save_review').at(-1), {
      req: {
        clientId: betaId,
        entityOverride: null,
        note: null,
        itemOverrides: { tax_filings: 'compliant', business_registration: 'compliant' },
        userId: ids.accountant,
      },
    });
    await saveScreenshot(page, 'preview-dashboard-draft');

    // The same client chosen again while a save runs: the save is confirmed.
    await page.getByLabel('Review note').fill('Checked twice');
    const held = await holdCommand(page, 'acc_save_review');
    await page.getByRole('button', { name: 'Save draft' }).click();
    await held.seen;
    const reread = page.waitForResponse(isIpc('acc_preview'));
    await listed('Beta Trading').click();
    assert.equal((await reread).status(), 200);
    await held.release();
    await statusBox().getByText('Draft corrections saved.', { exact: true }).waitFor();
    assert.equal(await page.getByLabel('Review note').inputValue(), 'Checked twice');
    assert.equal(sentOf('acc_save_review').at(-1).req.note, 'Checked twice');

    // A save answered after another client was chosen: that client's preview
    // and the note typed for it stay.
    await page.getByLabel('Review note').fill('Awaiting signed FS');
    const save = await holdCommand(page, 'acc_save_review');
    await page.getByRole('button', { name: 'Save draft' }).click();
    await save.seen;
    await listed('Alpha Sdn Bhd').click();
    const alphaHeading = page.getByRole('heading', { name: 'Alpha Sdn Bhd', level: 3 });
    await alphaHeading.waitFor();
    await page.getByLabel('Review note').fill('Typed for Alpha');
    const saved = page.waitForResponse(isIpc('acc_save_review'));
    await save.release();
    assert.equal((await saved).status(), 200);
    await page.getByRole('button', { name: 'Save draft' }).waitFor();
    assert.equal(await alphaHeading.count(), 1);
    assert.equal(await page.getByRole('heading', { name: 'Beta Trading', level: 3 }).count(), 0);
    assert.equal(await page.getByLabel('Review note').inputValue(), 'Typed for Alpha');
    assert.equal(await statusBox().count(), 0);
    assert.equal(await listed('Alpha Sdn Bhd').getAttribute('aria-pressed'), 'true');
    await saveScreenshot(page, 'preview-dashboard-switched', region('Client preview'));

    // Confirmed elsewhere; the dashboard read again shows both chips and lets
    // the release through.
    for (const cmd of ['sit_confirm_preview', 'sit_validate_compliance']) {
      const answer = await serve.ipc(cmd, { clientId: betaId, userId: ids.accountant });
      assert.equal(answer.status, 200, JSON.stringify(answer.body));
    }
    await listed('Alpha Sdn Bhd').click();
    await page.getByRole('heading', { name: 'Alpha Sdn Bhd', level: 3 }).waitFor();
    await listed('Beta Trading').click();
    // Alpha's preview shows both chips too: Beta's answer first.
    await page.getByRole('heading', { name: 'Beta Trading', level: 3 }).waitFor();
    await page.getByText('✓ Preview confirmed', { exact: true }).waitFor();
    await page.getByText('✓ Compliance validated', { exact: true }).waitFor();
    assert.equal(await taxItem.getAttribute('data-status'), 'compliant');
    await page.getByRole('button', { name: 'Confirm & Release' }).click();
    await statusBox().getByText('Released "Beta Trading" to the auditor.', { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Released to auditor ✓' }).waitFor();
    await listed('Beta Trading').getByText('Released', { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Log out' }).click();
  });
});
