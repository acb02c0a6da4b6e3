// A new installation as a new user meets it: no demo passwords, no accounts.
// The sign-in screen asks for the demo passwords, stores them and seeds.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import {
  isIpc, openSignIn, passwordHashMillis, recordCommands, saveScreenshot, signInAs, startServedPage,
} from './harness.mjs';

describe('first run against a fresh back end', () => {
  let session;
  let serve;
  let page;
  let sent;

  before(async () => {
    session = await startServedPage();
    ({ serve, page } = session);
    sent = recordCommands(page);
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  const form = () => page.getByRole('form', { name: 'Demo passwords' });
  const focusedLabel = () => page.evaluate(() => document.activeElement?.labels?.[0]?.textContent);
  const storedLog = () => page.evaluate(() => JSON.parse(localStorage.getItem('orvelline.errorlog')));

  test('the user name has focus when the screen opens', async () => {
    await openSignIn(page, serve);
    assert.equal(await focusedLabel(), 'Username');
    await page.keyboard.type('admin');
    assert.equal(await page.getByLabel('Username').inputValue(), 'admin');
  });

  test('seeding asks for the demo passwords, as nothing gone wrong; a short one is refused, shown and logged, the typing kept', async () => {
    await openSignIn(page, serve);
    await page.evaluate(() => localStorage.clear());
    assert.equal(await form().count(), 0);
    const refused = page.waitForResponse(isIpc('auth_seed_demo'));
    await page.getByRole('button', { name: 'Seed demo accounts' }).click();
    assert.deepEqual(await (await refused).json(),
      "the setting 'demo.admin_password' is not set: set the demo passwords before seeding");
    await form().waitFor();
    assert.equal(await focusedLabel(), 'Administrator password');
    assert.equal(await page.getByRole('alert').count(), 0);
    assert.equal(await storedLog(), null);
    await saveScreenshot(page, 'sign-in-first-run');

    await form().getByLabel('Administrator password').fill('short');
    await form().getByLabel('Staff password').fill('Staff-pass-1');
    await form().getByRole('button', { name: 'Save passwords and seed' }).click();
    await page.getByRole('alert').getByText('password must be at least 6 characters', { exact: true }).waitFor();
    assert.deepEqual((await storedLog()).map(({ level, source, message }) => ({ level, source, message })),
      [{ level: 'error', source: 'login', message: 'password must be at least 6 characters' }]);
    assert.equal(await form().getByLabel('Administrator password').inputValue(), 'short');
    assert.equal(await form().getByLabel('Staff password').inputValue(), 'Staff-pass-1');
    assert.deepEqual((await serve.ipc('settings_get', { key: 'demo.admin_password' })).body, null);
  });

  test('valid passwords are stored, the demo is seeded and both passwords sign in', async () => {
    await form().getByLabel('Administrator password').fill('Admin-pass-1');
    // Seeding hashes the five demo accounts' passwords: the wait scales with
    // what a hash costs now, with room for the load to grow meanwhile.
    const seedingTime = 10_000 + 4 * 5 * (await passwordHashMillis(serve));
    const seeded = page.waitForResponse(isIpc('auth_seed_demo'), { timeout: seedingTime });
    await form().getByRole('button', { name: 'Save passwords and seed' }).click();
    assert.equal((await seeded).status(), 200);
    await page.getByRole('status').getByText('Demo accounts seeded. Log in as admin.', { exact: true }).waitFor();
    assert.equal(await form().count(), 0);
    assert.equal(await page.getByLabel('Username').inputValue(), 'admin');
    assert.deepEqual(sent.filter((s) => s.cmd !== 'auth_seed_demo').slice(-2), [
      { cmd: 'settings_set', args: { key: 'demo.admin_password', value: 'Admin-pass-1' } },
      { cmd: 'settings_set', args: { key: 'demo.user_password', value: 'Staff-pass-1' } },
    ]);

    await signInAs(page, serve, 'admin', 'Admin-pass-1');
    await page.getByRole('button', { name: 'Log out' }).click();
    await signInAs(page, serve, 'secretary', 'Staff-pass-1');
    await page.getByRole('button', { name: 'Log out' }).click();

    // Once accounts exist, nobody signed out can set them again.
    assert.deepEqual(await serve.ipc('settings_set', { key: 'demo.admin_password', value: 'Taken-over-1' }),
      { status: 400, body: 'only an administrator may do this once users exist' });
  });
});
