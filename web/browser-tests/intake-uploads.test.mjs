// Uploads of the bulk intake screen: files chosen in the back end's dialog
// and files dropped on the window (told to the page as the shell tells it),
// against the real back end in loopback mode.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { asAdmin, holdCommand, isIpc, saveScreenshot, sqlOnMainDb } from './harness.mjs';
import { PASSWORDS, startIntakeSession } from './intake-session.mjs';

describe('bulk intake uploads against the back end', () => {
  let session;
  let serve;
  let page;
  let ids;
  let region;
  let alertBox;
  let statusBox;
  let sentOf;
  let intakeClient;
  let intakeClients;
  let fixture;
  let openIntake;

  before(async () => {
    session = await startIntakeSession();
    ({ serve, page, ids, region, alertBox, statusBox, sentOf, intakeClient, intakeClients, fixture, openIntake } = session);
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  // A command the test itself sends (signed in through asAdmin), which must succeed.
  const call = async (cmd, args) => {
    const answer = await serve.ipc(cmd, args);
    assert.equal(answer.status, 200, `${cmd}: ${JSON.stringify(answer.body)}`);
    return answer.body;
  };

  // Files dragged over the window, told to the page as the shell tells it.
  const dispatchDrag = (detail) =>
    page.evaluate(([type, d]) => window.dispatchEvent(new CustomEvent(type, { detail: d })), ['orvelline:window-drag', detail]);

  // Only the checklist's categories differ between the roles.
  const CHECKLISTS = {
    admin: ['Financial statements', 'Annual return (SSM)', 'Tax filings (LHDN)', 'Payroll / EPF / SOCSO', 'Governance docs'],
    accountant: ['Financial statements', 'Tax filings (LHDN)', 'Payroll / EPF / SOCSO'],
    secretary: ['Annual return (SSM)', 'Governance docs'],
  };
  for (const [username, labels] of Object.entries(CHECKLISTS)) {
    test(`${username}: a chosen client's checklist shows the role's categories`, async () => {
      await openIntake(username);
      await intakeClient('Beta Trading').click();
      const checklist = region('Required checklist · Beta Trading');
      const items = checklist.getByRole('list', { name: 'Required checklist' }).getByRole('listitem');
      await items.first().waitFor();
      assert.deepEqual(await items.locator('span:first-child').allTextContents(), labels);
      await checklist.getByText('3 missing items of 5.', { exact: true }).waitFor();
      await saveScreenshot(page, `bulk-intake-${username}`);
      await page.getByRole('button', { name: 'Log out' }).click();
    });
  }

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

    // A file name cannot hold "/", so "</script>" is in the path's folder.
    const dropped = [
      await fixture('Omega "Q4" EPF Payroll – Café.xlsx'),
      await fixture("Run </script> 3/Omega-Payroll <March> & 'x'.pdf"),
    ];
    const uploadCount = sentOf('intake_upload_paths').length;
    await dispatchDrag({ type: 'drop', paths: [] });
    assert.equal(sentOf('intake_upload_paths').length, uploadCount, 'a drop without paths does nothing');
    const situationItems = () => region('Compliance checklist').locator('li[data-key]');
    const shownBefore = await situationItems().evaluateAll((items) => items.map((li) => [li.dataset.key, li.dataset.status]));
    assert.ok(shownBefore.length > 0);

    // While the upload runs the firm stays as it is, and files dropped then
    // are answered, not thrown away.
    const upload = await holdCommand(page, 'intake_upload_paths');
    await dispatchDrag({ type: 'drop', paths: dropped });
    await upload.seen;
    const firmChoice = page.getByRole('region', { name: /^Upload documents · / }).getByLabel('Firm', { exact: true });
    assert.equal(await firmChoice.isDisabled(), true);
    await page.getByText('The firm can be changed when the upload ends.', { exact: true }).waitFor();
    await dispatchDrag({ type: 'drop', paths: [dropped[0]] });
    await alertBox().getByText('An upload is running — drop the files again when it ends.', { exact: true }).waitFor();
    assert.equal(sentOf('intake_upload_paths').length, uploadCount + 1);
    await saveScreenshot(page, 'bulk-intake-upload-running');
    const droppedAnswer = page.waitForResponse(isIpc('intake_upload_paths'));
    const situationRead = page.waitForResponse(isIpc('sit_preview'));
    await upload.release();
    assert.equal((await droppedAnswer).status(), 200);
    await statusBox().getByText('Intake complete: 2 document(s) registered.', { exact: true }).waitFor();
    await page.getByText('The firm can be changed when the upload ends.', { exact: true }).waitFor({ state: 'detached' });
    assert.equal(await firmChoice.isDisabled(), false);
    const omega = (await serve.ipc('eng_list_clients', { firmId: ids['Trial Audit Firm'] })).body;
    const omegaId = omega.find((c) => c.name === 'Omega Holdings Sdn Bhd').id;
    // The chosen client's checklist and situation are read again: payroll is in.
    await page.getByText('2 missing items of 5.', { exact: true }).waitFor();
    assert.equal(new URL((await situationRead).url()).pathname, '/ipc/sit_preview');
    assert.deepEqual(sentOf('sit_preview').at(-1), { clientId: omegaId });
    const expected = (await (await situationRead).json()).items.map((item) => [item.key, item.status]);
    assert.notDeepEqual(expected, shownBefore);
    await page.waitForFunction(
      (want) => JSON.stringify([...document.querySelectorAll('[aria-label="Compliance checklist"] li[data-key]')]
        .map((li) => [li.dataset.key, li.dataset.status])) === want,
      JSON.stringify(expected),
    );
    assert.deepEqual(sentOf('intake_upload_paths').at(-1), {
      firmId: ids['Trial Audit Firm'],
      userId: ids.accountant,
      role: 'accountant',
      clientId: omegaId,
      autoCreateName: null,
      sources: dropped,
    });
    for (const file of dropped) await results.getByText(path.basename(file), { exact: true }).waitFor();
    // Both kept under their own names; the copies under plain names in the
    // client's folder.
    const documents = (await serve.ipc('eng_list_documents', { clientId: omegaId })).body;
    for (const file of dropped) {
      const document = documents.find((d) => d.fileName === path.basename(file));
      assert.ok(document, `${path.basename(file)} is stored`);
      assert.match(path.basename(document.storedPath), /^[A-Za-z0-9._-]+$/);
      assert.equal(path.basename(path.dirname(document.storedPath)), String(omegaId));
    }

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
    for (const line of [
      'Sigma-Trial-Balance.pdf — secretary may not upload financials documents',
      'Sigma-Tax-CP204.pdf — secretary may not upload tax documents',
    ])
      await rejected.getByText(line, { exact: true }).waitFor();
    await saveScreenshot(page, 'bulk-intake-secretary-rejected');
    await page.getByRole('button', { name: 'Log out' }).click();
  });

  test('secretary: "Ready for filing" follows the readiness, read again after an upload and on a firm change', async () => {
    // Beta Trading released to the auditor and signed off, its tax filing on
    // file: only the secretary's annual return and governance papers miss.
    // Their upload makes the intake complete, so Beta Trading ready for
    // filing; its login waits for the first password of client logins until
    // the same files are sent again once that is set.
    const firmId = ids['Trial Audit Firm'];
    await asAdmin(serve, PASSWORDS.admin, async () => {
      const clientId = (await call('eng_list_clients', { firmId })).find((c) => c.name === 'Beta Trading').id;
      const sources = [await fixture('Beta-Tax-CP204.pdf')];
      await call('intake_upload_paths', { firmId, userId: ids.admin, role: 'admin', clientId, autoCreateName: null, sources });
      const { items } = await call('acc_preview', { clientId });
      const itemOverrides = Object.fromEntries(items.map((item) => [item.key, 'compliant']));
      await call('acc_save_review', { req: { clientId, itemOverrides, userId: ids.admin } });
      for (const cmd of ['sit_confirm_preview', 'sit_validate_compliance', 'acc_release']) await call(cmd, { clientId, userId: ids.admin });
      await call('eng_sign_off', { req: { clientId, auditorUserId: ids.admin } });
    });

    const readiness = () => page.waitForResponse(isIpc('sec_compliance_status'));
    let answered = readiness();
    await openIntake('secretary');
    await answered;
    const filter = page.getByRole('switch', { name: 'Ready for filing' });
    const noneReady = page.getByText('No client matches the filter — complete the intake/sign-off first.', { exact: true });
    await intakeClient('Beta Trading').click();
    await filter.check();
    await noneReady.waitFor();

    const secretaryFiles = [await fixture('Beta Annual Return 2025.pdf'), await fixture('Beta Board Resolution.pdf')];
    await serve.dialogs.answer(secretaryFiles);
    const asked = sentOf('sec_compliance_status').length;
    // The readiness is read again once the upload has answered, beside its status.
    answered = readiness();
    await page.getByRole('button', { name: 'Choose files (multi-select)' }).click();
    await statusBox().getByText('Intake complete: 2 document(s) registered.', { exact: true }).waitFor();
    await answered;
    assert.deepEqual(sentOf('sec_compliance_status').slice(asked), [{ clientId: null }]);
    const session = region('Last upload session');
    const loginPending =
      "The client's login waits for the setting 'client.initial_password': set it in Admin → Integrations, " +
      'then upload again (files already stored are not stored twice).';
    // Beta Trading is now ready, and the filter keeps only it.
    await intakeClient('Beta Trading').waitFor();
    assert.equal(await intakeClients().count(), 1);
    assert.equal(await intakeClient('Beta Trading').getAttribute('aria-pressed'), 'true');
    await saveScreenshot(page, 'bulk-intake-secretary-ready');
    await session.getByText(loginPending, { exact: true }).waitFor();
    await saveScreenshot(page, 'bulk-intake-secretary-login-pending', session);

    await asAdmin(serve, PASSWORDS.admin, async () => {
      const set = await serve.ipc('settings_set', { key: 'client.initial_password', value: 'Client-pass-1' });
      assert.equal(set.status, 200, JSON.stringify(set.body));
    });
    assert.equal((await serve.ipc('auth_login', { username: 'secretary', password: PASSWORDS.user })).status, 200);
    await serve.dialogs.answer(secretaryFiles);
    await page.getByRole('button', { name: 'Choose files (multi-select)' }).click();
    await statusBox().getByText('Intake complete: 0 document(s) registered, 2 already on file.', { exact: true }).waitFor();
    await session.getByText('Complete · all required · login created', { exact: true }).waitFor();
    assert.equal(await session.getByText(loginPending, { exact: true }).count(), 0);
    assert.equal(await session.getByText('already on file, not stored again', { exact: false }).count(), 2);
    await saveScreenshot(page, 'bulk-intake-secretary-activated', session);

    // Another firm (none of its clients ready), then back: the readiness is
    // asked for again each time, the chosen client cleared.
    const firmChoice = page.getByLabel('Firm', { exact: true });
    const other = (await firmChoice.locator('option').allTextContents()).find((name) => name !== 'Trial Audit Firm');
    answered = readiness();
    await firmChoice.selectOption({ label: other });
    await answered;
    await page.getByRole('heading', { name: `Upload documents · ${other}`, exact: true }).waitFor();
    await noneReady.waitFor();
    answered = readiness();
    await firmChoice.selectOption({ label: 'Trial Audit Firm' });
    await answered;
    await intakeClient('Beta Trading').waitFor();
    assert.equal(await intakeClient('Beta Trading').getAttribute('aria-pressed'), 'false');
    await page.getByRole('button', { name: 'Log out' }).click();
  });

  test('secretary: a first password stored before it was checked leaves the login waiting, the documents filed', async () => {
    // The accountant's part of Gamma Holdings is on file; the secretary's
    // upload completes it while the setting holds a value no login can take.
    const firmId = ids['Trial Audit Firm'];
    const oldPassword = 'Qz9';
    await asAdmin(serve, PASSWORDS.admin, async () => {
      const clientId = (await call('eng_create_client', { req: { firmId, name: 'Gamma Holdings' } })).id;
      const sources = [
        await fixture('Gamma Trial Balance 31 Dec 2025.pdf'),
        await fixture('Gamma-Tax-CP204.pdf'),
        await fixture('Gamma EPF Payroll.pdf'),
      ];
      await call('intake_upload_paths', { firmId, userId: ids.admin, role: 'admin', clientId, autoCreateName: null, sources });
    });
    await sqlOnMainDb(
      serve,
      "INSERT INTO app_settings (key, value) VALUES ('client.initial_password', ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      [oldPassword],
    );

    await openIntake('secretary');
    await intakeClient('Gamma Holdings').click();
    await region('Required checklist · Gamma Holdings').getByText('2 missing items of 5.', { exact: true }).waitFor();
    await serve.dialogs.answer([await fixture('Gamma Annual Return 2025.pdf'), await fixture('Gamma Board Resolution.pdf')]);
    const answered = page.waitForResponse(isIpc('intake_bulk_upload'));
    await page.getByRole('button', { name: 'Choose files (multi-select)' }).click();
    assert.equal((await answered).status(), 200);
    await statusBox().getByText('Intake complete: 2 document(s) registered.', { exact: true }).waitFor();

    const session = region('Last upload session');
    await session.getByText('Gamma Holdings → ACTIVE', { exact: true }).waitFor();
    await session.getByText('Complete · all required · deadlines seeded', { exact: true }).waitFor();
    await session
      .getByText(
        "The client's login waits for the setting 'client.initial_password': the value stored there is refused " +
          '(password must be at least 6 characters); set a new one in Admin → Integrations, then upload again ' +
          '(files already stored are not stored twice).',
        { exact: true },
      )
      .waitFor();
    const checklist = region('Required checklist · Gamma Holdings');
    await checklist.getByText('All docs present — minimum set satisfied.', { exact: true }).waitFor();
    const items = checklist.getByRole('list', { name: 'Required checklist' }).getByRole('listitem');
    assert.deepEqual(await items.evaluateAll((lis) => lis.map((li) => li.dataset.status)), ['present', 'present']);
    await intakeClient('Gamma Holdings').getByText('Active', { exact: true }).waitFor();
    assert.equal(await alertBox().count(), 0);
    assert.ok(!(await page.locator('body').innerText()).includes(oldPassword));
    await saveScreenshot(page, 'bulk-intake-secretary-login-refused', session);
    await page.getByRole('button', { name: 'Log out' }).click();
  });
});
