// The bulk intake screen (by dialog and by files dropped on the window), the
// company situation panel under it and the accountant's preview dashboard,
// against the real back end in loopback mode.
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { asAdmin, isIpc, recordCommands, saveScreenshot, signInAs, startSeededPage } from './harness.mjs';

const PASSWORDS = { admin: 'Admin-pass-1', user: 'User-pass-1' };
const WINDOW_DRAG_EVENT = 'orvelline:window-drag';

describe('bulk intake, company situation and preview dashboard against the back end', () => {
  let session;
  let serve;
  let page;
  let sent;
  const ids = {};

  before(async () => {
    session = await startSeededPage(PASSWORDS);
    ({ serve, page } = session);
    sent = recordCommands(page);
    await mkdir(path.join(serve.dataDir, 'files'));
    await asAdmin(serve, PASSWORDS.admin, async () => {
      for (const user of (await serve.ipc('auth_list_users')).body) ids[user.username] = user.id;
      for (const firm of (await serve.ipc('auth_list_firms')).body) ids[firm.name] = firm.id;
    });
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  const region = (name) => page.getByRole('region', { name, exact: true });
  const alertBox = () => page.getByRole('alert');
  const statusBox = () => page.getByRole('status');
  const sentOf = (cmd) => sent.filter((s) => s.cmd === cmd).map((s) => s.args);
  const intakeClients = () => region('Client').getByRole('list', { name: 'Clients' }).getByRole('button');
  const intakeClient = (name) => intakeClients().filter({ hasText: name });

  async function fixture(name, content = `Fixture ${name}\n`) {
    const file = path.join(serve.dataDir, 'files', name);
    await writeFile(file, content);
    return file;
  }

  const dispatchDrag = (detail) =>
    page.evaluate(([type, d]) => window.dispatchEvent(new CustomEvent(type, { detail: d })), [WINDOW_DRAG_EVENT, detail]);

  async function openIntake(username) {
    await signInAs(page, serve, username, username === 'admin' ? PASSWORDS.admin : PASSWORDS.user);
    if (username !== 'admin') await page.getByRole('tab', { name: 'Bulk intake' }).click();
    await page.getByRole('heading', { name: /^Upload documents · / }).waitFor();
  }

  // The same screen for the three roles; only the categories, the note and
  // the filter differ.
  const ROLES = [
    {
      username: 'admin',
      firmsCommand: 'auth_list_firms',
      note: 'Admin uploads for any firm, all document categories.',
      checklist: ['Financial statements', 'Annual return (SSM)', 'Tax filings (LHDN)', 'Payroll / EPF / SOCSO', 'Governance docs'],
      filter: null,
      situation: true,
    },
    {
      username: 'accountant',
      firmsCommand: 'auth_user_firms',
      note: 'Accountant uploads financial docs: statements, ledgers, tax filings (financials / tax / payroll).',
      checklist: ['Financial statements', 'Tax filings (LHDN)', 'Payroll / EPF / SOCSO'],
      filter: 'Ready for audit',
      situation: true,
    },
    {
      username: 'secretary',
      firmsCommand: 'auth_user_firms',
      note: 'Secretary uploads governance docs: resolutions, registers, filings (governance).',
      checklist: ['Annual return (SSM)', 'Governance docs'],
      filter: 'Ready for filing',
      situation: false,
    },
  ];

  for (const role of ROLES) {
    test(`${role.username}: firms, clients, a firm change, the checklist and the filter`, async () => {
      await openIntake(role.username);
      assert.equal(
        await page.getByRole('heading', { name: /^Upload documents · / }).textContent(),
        'Upload documents · Trial Audit Firm',
      );
      await page.getByText(role.note, { exact: true }).waitFor();
      assert.equal(sentOf(role.firmsCommand).length > 0, true);
      await intakeClient('Alpha Sdn Bhd').getByText('Sdn Bhd · FYE 2025-12-31', { exact: true }).waitFor();
      // Name, status badge and the line of entity type and year end.
      assert.deepEqual(await intakeClients().allTextContents(), [
        'Alpha Sdn BhdActiveSdn Bhd · FYE 2025-12-31',
        'Beta TradingIncompleteSole Proprietorship · FYE 2025-06-30',
      ]);
      await region('Required checklist').getByText('Select a client to see the required checklist.', { exact: true }).waitFor();
      await region('Last upload session').getByText('Upload documents to see results here.', { exact: true }).waitFor();
      await saveScreenshot(page, `bulk-intake-${role.username}-opened`, page.getByRole('heading', { name: /^Upload documents · / }));

      // Choosing a client empties the new-client name and shows its checklist.
      const newName = page.getByLabel('…or new client name (auto-create)');
      await newName.fill('Typed Name');
      await intakeClient('Beta Trading').click();
      assert.equal(await newName.inputValue(), '');
      await region('Required checklist · Beta Trading').waitFor();
      const items = region('Required checklist · Beta Trading').getByRole('list', { name: 'Required checklist' }).getByRole('listitem');
      await items.first().waitFor();
      assert.deepEqual(await items.locator('span:first-child').allTextContents(), role.checklist);
      await page.getByText('3 missing items of 5.', { exact: true }).waitFor();
      if (role.situation) await page.getByRole('heading', { name: 'Company situation · Beta Trading' }).waitFor();
      else assert.equal(await page.getByRole('heading', { name: /^Company situation/ }).count(), 0);
      await saveScreenshot(page, `bulk-intake-${role.username}`);

      // Another firm: its clients, nothing chosen.
      await page.getByLabel('Firm', { exact: true }).selectOption({ label: 'Example Advisory Sdn Bhd' });
      await intakeClient('Gamma Electrical Engineering').waitFor();
      assert.deepEqual(sentOf('eng_list_clients').at(-1), { firmId: ids['Example Advisory Sdn Bhd'] });
      await region('Required checklist').getByText('Select a client to see the required checklist.', { exact: true }).waitFor();
      assert.equal(
        await page.getByRole('heading', { name: /^Upload documents · / }).textContent(),
        'Upload documents · Example Advisory Sdn Bhd',
      );

      if (role.filter) {
        await page.getByRole('switch', { name: role.filter }).check();
        if (role.username === 'accountant') {
          await intakeClient('Gamma Electrical Engineering').waitFor();
          assert.equal(await intakeClient('Delta Green Sdn Bhd').count(), 0);
        }
      }
      await page.getByRole('button', { name: 'Log out' }).click();
    });
  }

  test('tabs intake → preview → intake ask for the firms again', async () => {
    await signInAs(page, serve, 'accountant', PASSWORDS.user);
    await page.getByRole('tab', { name: 'Bulk intake' }).click();
    await page.getByRole('heading', { name: 'Upload documents · Trial Audit Firm' }).waitFor();
    const before = sentOf('auth_user_firms').length;
    await page.getByRole('tab', { name: 'Preview dashboard' }).click();
    await page.getByRole('heading', { name: 'Accountant · Preview Dashboard' }).waitFor();
    await page.getByRole('heading', { name: 'Clients · Trial Audit Firm' }).waitFor();
    await saveScreenshot(page, 'preview-dashboard-opened');
    await page.getByRole('tab', { name: 'Bulk intake' }).click();
    await page.getByRole('heading', { name: 'Upload documents · Trial Audit Firm' }).waitFor();
    await intakeClient('Alpha Sdn Bhd').waitFor();
    assert.equal(sentOf('auth_user_firms').length, before + 1);
    assert.deepEqual(sentOf('auth_user_firms').at(-1), { userId: ids.accountant });
  });

  test('accountant: two files by the dialog with a new client name, then dropped files, then a dropped folder', async () => {
    await openIntake('accountant');
    const files = [await fixture('Omega-Trial-Balance.pdf'), await fixture('Omega-Tax-CP204.pdf')];
    await serve.dialogs.answer(files);
    await page.getByLabel('…or new client name (auto-create)').fill('  Omega Holdings Sdn Bhd ');
    const answered = page.waitForResponse(isIpc('intake_bulk_upload'));
    await page.getByRole('button', { name: 'Choose files (multi-select)' }).click();
    assert.equal((await answered).status(), 200);
    await statusBox().getByText('Intake complete: 2 document(s) registered.', { exact: true }).waitFor();
    assert.deepEqual(sentOf('intake_bulk_upload').at(-1), {
      firmId: ids['Trial Audit Firm'], userId: ids.accountant, role: 'accountant', clientId: null, autoCreateName: 'Omega Holdings Sdn Bhd',
    });
    const results = region('Last upload session');
    await results.getByText('Omega-Trial-Balance.pdf', { exact: true }).waitFor();
    await results.getByText('classified as Financials (TB / BS / PL / GL)', { exact: true }).waitFor();
    await results.getByText('classified as Tax (Form C / CP204)', { exact: true }).waitFor();
    await results.getByText('Omega Holdings Sdn Bhd → INCOMPLETE', { exact: true }).waitFor();
    await results
      .getByText('Incomplete · ssm_annual_return, payroll, governance_docs', { exact: true })
      .waitFor();
    // The new client is chosen, with its checklist.
    await region('Required checklist · Omega Holdings Sdn Bhd').waitFor();
    assert.equal(await intakeClient('Omega Holdings Sdn Bhd').getAttribute('aria-pressed'), 'true');
    await page.getByText('3 missing items of 5.', { exact: true }).waitFor();
    await saveScreenshot(page, 'bulk-intake-uploaded');

    // Dropped on the window: the veil while dragging, then the upload of the
    // paths, names with quotes and letters beyond ASCII arriving unchanged.
    await dispatchDrag({ type: 'enter', paths: [] });
    await page.getByText('Drop documents to upload for Trial Audit Firm', { exact: true }).waitFor();
    await saveScreenshot(page, 'bulk-intake-veil');
    await dispatchDrag({ type: 'leave', paths: [] });
    await page.getByTestId('drop-veil').waitFor({ state: 'detached' });

    const dropped = [await fixture('Omega "Q4" EPF Payroll – Café.xlsx'), await fixture('Omega-Payroll </script>.pdf')];
    const uploadCount = sentOf('intake_upload_paths').length;
    await dispatchDrag({ type: 'drop', paths: [] });
    assert.equal(sentOf('intake_upload_paths').length, uploadCount, 'a drop without paths does nothing');
    const droppedAnswer = page.waitForResponse(isIpc('intake_upload_paths'));
    await dispatchDrag({ type: 'drop', paths: dropped });
    assert.equal((await droppedAnswer).status(), 200);
    await statusBox().getByText('Intake complete: 2 document(s) registered.', { exact: true }).waitFor();
    const omega = (await serve.ipc('eng_list_clients', { firmId: ids['Trial Audit Firm'] })).body;
    assert.deepEqual(sentOf('intake_upload_paths').at(-1), {
      firmId: ids['Trial Audit Firm'],
      userId: ids.accountant,
      role: 'accountant',
      clientId: omega.find((c) => c.name === 'Omega Holdings Sdn Bhd').id,
      autoCreateName: null,
      sources: dropped,
    });
    await results.getByText(path.basename(dropped[0]), { exact: true }).waitFor();

    // A folder is refused with the back end's text; the last result stays.
    const refused = page.waitForResponse(isIpc('intake_upload_paths'));
    await dispatchDrag({ type: 'drop', paths: [path.join(serve.dataDir, 'files')] });
    const refusal = await refused;
    assert.equal(refusal.status(), 400);
    await alertBox().getByText(await refusal.json(), { exact: true }).waitFor();
    await results.getByText(path.basename(dropped[0]), { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Log out' }).click();
  });

  test('secretary: two financial files are both refused for the role and listed', async () => {
    await openIntake('secretary');
    await intakeClient('Alpha Sdn Bhd').click();
    await serve.dialogs.answer([await fixture('Sigma-Trial-Balance.pdf'), await fixture('Sigma-Tax-CP204.pdf')]);
    await page.getByRole('button', { name: 'Choose files (multi-select)' }).click();
    await statusBox()
      .getByText('Intake complete: 0 document(s) registered, 2 rejected (role-scoped).', { exact: true })
      .waitFor();
    const rejected = region('Last upload session').getByText('Rejected (role-scoped):', { exact: true }).locator('..');
    await rejected.getByText('Sigma-Trial-Balance.pdf', { exact: true }).waitFor();
    await rejected.getByText('Sigma-Tax-CP204.pdf', { exact: true }).waitFor();
    await saveScreenshot(page, 'bulk-intake-secretary-rejected');
    await page.getByRole('button', { name: 'Log out' }).click();
  });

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

    // Confirmed elsewhere; the dashboard read again shows both chips and lets
    // the release through.
    for (const cmd of ['sit_confirm_preview', 'sit_validate_compliance']) {
      const answer = await serve.ipc(cmd, { clientId: betaId, userId: ids.accountant });
      assert.equal(answer.status, 200, JSON.stringify(answer.body));
    }
    await listed('Alpha Sdn Bhd').click();
    await page.getByRole('heading', { name: 'Alpha Sdn Bhd', level: 3 }).waitFor();
    await listed('Beta Trading').click();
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
