// The admin console against the real back end: firms, users, firm roles,
// password resets and the audit trail with its filters.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { isIpc, recordCommands, saveScreenshot, signInAs, startSeededPage } from './harness.mjs';

const ADMIN_PASSWORD = 'Admin-pass-1';
const USER_PASSWORD = 'User-pass-1';

describe('admin console against the back end', () => {
  let session;
  let serve;
  let page;
  let sent;

  before(async () => {
    session = await startSeededPage({ admin: ADMIN_PASSWORD, user: USER_PASSWORD });
    ({ serve, page } = session);
    sent = recordCommands(page);
    // The filter test moves time by hand.
    await page.clock.install();
    await signInAs(page, serve, 'admin', ADMIN_PASSWORD);
    await page.getByRole('heading', { level: 1, name: 'Admin · Firm, user & audit control' }).waitFor();
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  const card = (name) => page.getByRole('region', { name, exact: true });
  const alertBox = () => page.getByRole('main').getByRole('alert').first();
  const statusBox = () => page.getByRole('main').getByRole('status').first();
  const counter = (label, value) =>
    page.getByTestId('counter').filter({ hasText: label }).getByText(value, { exact: true });
  const sentOf = (cmd) => sent.filter((s) => s.cmd === cmd);
  const userRow = (username) =>
    card('Users').getByRole('row').filter({ has: page.getByRole('cell', { name: username, exact: true }) });

  async function answerOf(cmd, action) {
    const response = page.waitForResponse(isIpc(cmd));
    await action();
    return (await response).json();
  }

  test('the console opens with the four lists and its counters', async () => {
    await counter('Users', '5').waitFor();
    await counter('Firms', '2').waitFor();
    await card('Users').getByRole('cell', { name: 'Gamma Electrical Engineering', exact: true }).waitFor();
    assert.deepEqual(sentOf('fr_list_firm_roles').at(-1).args, { firmId: null });
    assert.deepEqual(sentOf('auth_audit_trails').at(-1).args, { firmId: null, role: null, action: null });
    await saveScreenshot(page, 'admin-console');
  });

  test('a firm and a user are created; the back end texts keep the typed fields', async () => {
    const firmCard = card('Create firm & seed demo');
    await firmCard.getByLabel('Firm name').fill('Lumen Audit PLT');
    const firm = await answerOf('auth_create_firm', () => firmCard.getByRole('button', { name: 'Create firm' }).click());
    await statusBox().getByText('Firm "Lumen Audit PLT" created.', { exact: true }).waitFor();
    assert.equal(await firmCard.getByLabel('Firm name').inputValue(), '');
    await counter('Firms', '3').waitFor();

    const form = card('Create user');
    const fill = async (username, password) => {
      await form.getByLabel('Username').fill(username);
      await form.getByLabel('Display name').fill('Lumen Auditor');
      await form.getByLabel('Password (6+)').fill(password);
      await form.getByLabel('Email (optional)').fill('  aud@lumen.my ');
      await form.getByLabel('Role', { exact: true }).selectOption({ label: 'Auditor' });
      await form.getByLabel('Firm', { exact: true }).selectOption({ label: 'Lumen Audit PLT' });
    };
    const kept = async () => ({
      username: await form.getByLabel('Username').inputValue(),
      password: await form.getByLabel('Password (6+)').inputValue(),
    });

    for (const [username, password, text] of [
      ['lumen_aud', '12345', 'password must be at least 6 characters'],
      ['admin', 'Lumen-pass-1', 'that username is already taken'],
    ]) {
      await fill(username, password);
      await form.getByRole('button', { name: 'Create user' }).click();
      await alertBox().getByText(text, { exact: true }).waitFor();
      assert.deepEqual(await kept(), { username, password });
    }

    await fill('lumen_aud', 'Lumen-pass-1');
    const user = await answerOf('auth_create_user', () => form.getByRole('button', { name: 'Create user' }).click());
    await statusBox().getByText('Created auditor account "lumen_aud" (Lumen Auditor).', { exact: true }).waitFor();
    assert.deepEqual(sentOf('auth_create_user').at(-1).args, {
      req: {
        username: 'lumen_aud', password: 'Lumen-pass-1', displayName: 'Lumen Auditor',
        email: 'aud@lumen.my', role: 'auditor', firmId: firm.id,
      },
    });
    assert.equal(user.firmName, 'Lumen Audit PLT');
    for (const label of ['Username', 'Display name', 'Password (6+)', 'Email (optional)']) {
      assert.equal(await form.getByLabel(label).inputValue(), '', label);
    }
    assert.equal(await form.getByLabel('Role', { exact: true }).inputValue(), 'auditor');
    assert.equal(await form.getByLabel('Firm', { exact: true }).inputValue(), String(firm.id));
    await userRow('lumen_aud').getByRole('cell', { name: 'Lumen Audit PLT', exact: true }).waitFor();
    await counter('Users', '6').waitFor();
  });

  test('firm roles: a missing choice is refused without a call, then assigned and removed', async () => {
    const roles = card('Assign firm roles');
    const assigns = sentOf('fr_assign_firm_role').length;
    await roles.getByRole('button', { name: 'Assign' }).click();
    await alertBox().getByText('Select a firm and a user to assign the role.', { exact: true }).waitFor();
    assert.equal(sentOf('fr_assign_firm_role').length, assigns);

    const offered = await roles.getByLabel('User', { exact: true }).locator('option').allTextContents();
    assert.deepEqual(offered, [
      '— select user —', 'accountant (Accountant)', 'auditor (Auditor)', 'lumen_aud (Auditor)', 'secretary (Secretary)',
    ]);

    await roles.getByLabel('Firm', { exact: true }).selectOption({ label: 'Trial Audit Firm' });
    await roles.getByLabel('User', { exact: true }).selectOption({ label: 'lumen_aud (Auditor)' });
    await roles.getByLabel('Role on this firm').selectOption({ label: 'Secretary' });
    await roles.getByRole('button', { name: 'Assign' }).click();
    const { req } = sentOf('fr_assign_firm_role').at(-1).args;
    await statusBox().getByText(`Assigned secretary to user #${req.userId} on firm #${req.firmId}.`, { exact: true }).waitFor();
    assert.equal(await roles.getByLabel('Firm', { exact: true }).inputValue(), '');
    assert.equal(await roles.getByLabel('User', { exact: true }).inputValue(), '');
    assert.equal(await roles.getByLabel('Role on this firm').inputValue(), 'secretary');

    const assignment = roles.getByRole('listitem').filter({ hasText: 'lumen_aud · Secretary on Trial Audit Firm' });
    await assignment.waitFor();
    await saveScreenshot(page, 'admin-firm-roles', card('Assign firm roles'));

    const removed = await answerOf('fr_remove_firm_role', () => assignment.getByRole('button', { name: 'Remove' }).click());
    assert.equal(removed, null);
    const { roleId } = sentOf('fr_remove_firm_role').at(-1).args;
    await statusBox().getByText(`Removed firm role #${roleId}.`, { exact: true }).waitFor();
    await assignment.waitFor({ state: 'detached' });
  });

  test('every action button is disabled while one action runs', async () => {
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/ipc/auth_seed_demo', async (route) => { await held; await route.continue(); });
    await card('Create firm & seed demo').getByRole('button', { name: 'Seed demo accounts (5 roles)' }).click();
    const actionButtons = page.getByRole('main').getByRole('button', {
      name: /^(Create user|Create firm|Seed demo accounts \(5 roles\)|Assign|Remove|Save)$/,
    });
    await page.waitForFunction(() => document.querySelector('main button[type="submit"]')?.disabled === true);
    const states = await actionButtons.evaluateAll((buttons) =>
      buttons.filter((b) => !b.closest('[data-setting]')).map((b) => [b.textContent, b.disabled]));
    assert.ok(states.length >= 4);
    assert.deepEqual(states.filter(([, disabled]) => !disabled), []);
    release();
    await statusBox().getByText('Seeded 0 users across 2 firms (idempotent).', { exact: true }).waitFor();
    await page.unroute('**/ipc/auth_seed_demo');
  });

  test('a password is reset in its row and the user signs in with it', async () => {
    const row = userRow('lumen_aud');
    await row.getByRole('button', { name: 'Reset password' }).click();
    const field = row.getByPlaceholder('new password');
    await field.fill('left alone');
    await row.getByRole('button', { name: 'Cancel password reset' }).click();
    await field.waitFor({ state: 'detached' });

    // One row at a time.
    await row.getByRole('button', { name: 'Reset password' }).click();
    await userRow('auditor').getByRole('button', { name: 'Reset password' }).click();
    assert.equal(await card('Users').getByPlaceholder('new password').count(), 1);
    await row.getByRole('button', { name: 'Reset password' }).click();
    assert.equal(await field.inputValue(), '');
    await saveScreenshot(page, 'admin-users-reset', card('Users'));
    await field.fill('Lumen-new-2');
    await row.getByRole('button', { name: 'Save' }).click();
    const { userId, newPassword } = sentOf('auth_reset_password').at(-1).args;
    assert.equal(newPassword, 'Lumen-new-2');
    assert.equal(sentOf('auth_reset_password').length, 1);
    await statusBox().getByText(`Password reset for user #${userId}.`, { exact: true }).waitFor();
    await field.waitFor({ state: 'detached' });

    await page.getByRole('button', { name: 'Log out' }).click();
    await signInAs(page, serve, 'lumen_aud', 'Lumen-new-2');
    await page.getByRole('heading', { level: 1, name: 'Auditor dashboard' }).waitFor();
    await page.getByRole('button', { name: 'Log out' }).click();
    await signInAs(page, serve, 'admin', ADMIN_PASSWORD);
  });

  test('the audit trail: an action typed fast reloads once, a row without firm shows —, Clear resets', async () => {
    const audit = card('Audit trail (latest 500)');
    await audit.getByRole('row').nth(1).waitFor();
    const reloadsBefore = sentOf('auth_audit_trails').length;
    const sentBefore = sent.length;
    await page.clock.pauseAt(Date.now() + 5_000);
    await audit.getByLabel('Filter by action').pressSequentially('set_setting');
    await page.clock.runFor(299);
    assert.equal(sentOf('auth_audit_trails').length, reloadsBefore);
    const reloaded = page.waitForResponse(isIpc('auth_audit_trails'));
    await page.clock.runFor(1);
    await reloaded;
    await page.clock.resume();
    const LISTS = ['auth_audit_trails', 'auth_list_firms', 'auth_list_users', 'fr_list_firm_roles'];
    const reloads = sent.slice(sentBefore).filter((s) => LISTS.includes(s.cmd));
    assert.equal(sentOf('auth_audit_trails').length, reloadsBefore + 1);
    assert.deepEqual(sentOf('auth_audit_trails').at(-1).args, { firmId: null, role: null, action: 'set_setting' });
    // The four lists reload together.
    assert.deepEqual(reloads.map((s) => s.cmd).sort(), LISTS);

    const rows = audit.getByRole('row');
    await page.waitForFunction(() => document.querySelectorAll('table[aria-label="Audit trail"] tbody tr').length === 2);
    for (const cells of await rows.evaluateAll((trs) => trs.slice(1).map((tr) => [...tr.cells].map((c) => c.textContent)))) {
      assert.deepEqual(cells.slice(1), ['—', '—', '—', 'set_setting', cells[5]]);
      assert.match(cells[5], /^demo\.(admin|user)_password updated$/);
    }
    await counter('Audit entries', '2').waitFor();
    await saveScreenshot(page, 'admin-audit-filtered', card('Audit trail (latest 500)'));

    await audit.getByLabel('Filter by role').selectOption({ label: 'Admin' });
    await page.waitForFunction(() => document.querySelectorAll('table[aria-label="Audit trail"] tbody tr').length === 0);
    assert.deepEqual(sentOf('auth_audit_trails').at(-1).args, { firmId: null, role: 'admin', action: 'set_setting' });

    const count = sentOf('auth_audit_trails').length;
    await audit.getByRole('button', { name: 'Clear' }).click();
    await page.waitForFunction(() => document.querySelectorAll('table[aria-label="Audit trail"] tbody tr').length > 2);
    assert.equal(sentOf('auth_audit_trails').length, count + 1);
    assert.deepEqual(sentOf('auth_audit_trails').at(-1).args, { firmId: null, role: null, action: null });
    assert.equal(await audit.getByLabel('Filter by action').inputValue(), '');
    // The firm-role actions name their firm.
    await audit.getByRole('row').filter({ hasText: 'firm_role_assign' }).first()
      .getByRole('cell', { name: 'Trial Audit Firm', exact: true }).waitFor();
  });

  test('when the back end has signed out, a reload keeps the lists and an assignment keeps its choices', async () => {
    const usersBefore = await card('Users').getByRole('row').count();
    // A page load elsewhere signs the back end out; this page does not know.
    assert.equal((await serve.ipc('auth_logout')).status, 200);
    await card('Audit trail (latest 500)').getByLabel('Filter by firm').selectOption({ label: 'Lumen Audit PLT' });
    await alertBox().getByText('sign in first', { exact: true }).waitFor();
    assert.equal(await card('Users').getByRole('row').count(), usersBefore);

    const roles = card('Assign firm roles');
    await roles.getByLabel('Firm', { exact: true }).selectOption({ label: 'Trial Audit Firm' });
    await roles.getByLabel('User', { exact: true }).selectOption({ label: 'auditor (Auditor)' });
    await page.evaluate(() => localStorage.removeItem('orvelline.errorlog'));
    await roles.getByRole('button', { name: 'Assign' }).click();
    await alertBox().getByText('sign in first', { exact: true }).waitFor();
    assert.notEqual(await roles.getByLabel('Firm', { exact: true }).inputValue(), '');
    assert.notEqual(await roles.getByLabel('User', { exact: true }).inputValue(), '');
    const log = await page.evaluate(() => JSON.parse(localStorage.getItem('orvelline.errorlog')));
    assert.deepEqual(log.map(({ source, message }) => ({ source, message })), [{ source: 'admin', message: 'sign in first' }]);
  });
});
