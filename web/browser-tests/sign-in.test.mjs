// The sign-in screen and the header against the real back end in loopback
// mode. The steps share one back end and run in order: seeding needs an empty
// database, the later steps need the seeded users.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { isIpc, openSignIn as openSignInPage, setDemoPasswords, signIn as signInPage, startServedPage } from './harness.mjs';

const ADMIN_PASSWORD = 'Admin-pass-1';
const USER_PASSWORD = '  user pass 1  '; // spaces must reach the back end unchanged

const DEMO_USERS = [
  { username: 'admin', password: ADMIN_PASSWORD, label: 'Admin', displayName: 'System Admin' },
  { username: 'accountant', password: USER_PASSWORD, label: 'Accountant', displayName: 'Demo Accountant' },
  { username: 'auditor', password: USER_PASSWORD, label: 'Auditor', displayName: 'Demo Auditor' },
  { username: 'secretary', password: USER_PASSWORD, label: 'Secretary', displayName: 'Demo Secretary' },
  { username: 'client', password: USER_PASSWORD, label: 'Client', displayName: 'Gamma Electrical Engineering' },
];

describe('sign-in screen against the back end', () => {
  let session;
  let serve;
  let page;

  before(async () => {
    session = await startServedPage();
    ({ serve, page } = session);
    await setDemoPasswords(serve, { admin: ADMIN_PASSWORD, user: USER_PASSWORD });
  });

  after(() => session?.stop());

  const errorBox = () => page.getByRole('alert');
  const statusBox = () => page.getByRole('status');
  const usernameField = () => page.getByLabel('Username');
  const passwordField = () => page.getByLabel('Password');

  const openSignIn = () => openSignInPage(page, serve);
  const signIn = (username, password) => signInPage(page, username, password);

  test('seeding the demo accounts fills in admin and empties the password', async () => {
    await openSignIn();
    await passwordField().fill('typed before seeding');
    await page.getByRole('button', { name: 'Seed demo accounts' }).click();
    await statusBox().getByText('Demo accounts seeded. Log in as admin.').waitFor();
    assert.equal(await usernameField().inputValue(), 'admin');
    assert.equal(await passwordField().inputValue(), '');
    await page.getByRole('button', { name: 'Seeded ✓ (click to re-seed)' }).waitFor();
  });

  test('each demo role signs in, sees its header, and logs out of the back end too', async () => {
    for (const user of DEMO_USERS) {
      await openSignIn();
      const answered = page.waitForResponse(isIpc('auth_login'));
      const sent = await signIn(`  ${user.username} `, user.password);
      assert.deepEqual(sent, { username: user.username, password: user.password });
      const signedIn = (await (await answered).json()).user;

      const header = page.getByRole('banner');
      await header.getByTestId('role-badge').getByText(user.label, { exact: true }).waitFor();
      assert.equal(await header.getByTestId('display-name').textContent(), user.displayName);
      await page.getByRole('heading', { level: 1, name: user.label }).waitFor();

      // The back end holds the same user: it lists that user's own firms.
      const firms = await serve.ipc('auth_user_firms', { userId: signedIn.id });
      assert.equal(firms.status, 200, `${user.username}: ${JSON.stringify(firms.body)}`);

      const logout = page.waitForResponse(isIpc('auth_logout'));
      await header.getByRole('button', { name: 'Log out' }).click();
      assert.equal((await logout).status(), 200);
      await page.getByRole('heading', { name: 'Welcome back' }).waitFor();
      assert.deepEqual(await serve.ipc('auth_user_firms', { userId: signedIn.id }), { status: 400, body: 'sign in first' });
    }
  });

  test('a wrong password shows the back end text, keeps the name and is logged', async () => {
    await openSignIn();
    await page.evaluate(() => localStorage.clear());
    await signIn('admin', 'not the password');
    await errorBox().getByText('invalid username or password', { exact: true }).waitFor();
    assert.equal(await usernameField().inputValue(), 'admin');
    const log = await page.evaluate(() => JSON.parse(localStorage.getItem('orvelline.errorlog')));
    assert.deepEqual(log.map(({ level, source, message }) => ({ level, source, message })), [
      { level: 'error', source: 'login', message: 'invalid username or password' },
    ]);
  });

  test('a reload signs the user out', async () => {
    await openSignIn();
    await signIn('auditor', USER_PASSWORD);
    await page.getByRole('button', { name: 'Log out' }).waitFor();
    await page.reload();
    await page.getByRole('heading', { name: 'Welcome back' }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Log out' }).count(), 0);
  });

  test('Register and Forgot password only point to the admin', async () => {
    await openSignIn();
    let calls = 0;
    page.on('request', (request) => { if (new URL(request.url()).pathname.startsWith('/ipc/')) calls += 1; });
    await page.getByRole('button', { name: 'Register' }).click();
    await statusBox().getByText('New accounts are created by your Admin (Create user).').waitFor();
    await page.getByRole('button', { name: 'Forgot password?' }).click();
    await statusBox().getByText('Password resets are handled by your Admin (Reset password).').waitFor();
    assert.equal(calls, 0);
  });

  test('once users exist, seeding without an admin shows the back end refusal', async () => {
    await openSignIn();
    await page.getByRole('button', { name: 'Seed demo accounts' }).click();
    await errorBox().getByText('only an administrator may do this once users exist', { exact: true }).waitFor();
  });

  test('a display name holding markup is shown as text', async () => {
    const markup = '<img src=x onerror="window.__injected=1"><b>Bold</b> & co';
    assert.equal((await serve.ipc('auth_login', { username: 'admin', password: ADMIN_PASSWORD })).status, 200);
    const created = await serve.ipc('auth_create_user', {
      req: { username: 'markup', password: 'Markup-pass-1', displayName: markup, email: null, role: 'auditor', firmId: null },
    });
    assert.equal(created.status, 200, JSON.stringify(created.body));
    assert.equal((await serve.ipc('auth_logout')).status, 200);

    await openSignIn();
    await signIn('markup', 'Markup-pass-1');
    const name = page.getByRole('banner').getByTestId('display-name');
    await name.waitFor();
    assert.equal(await name.textContent(), markup);
    assert.equal(await page.getByRole('banner').locator('img[src="x"], b').count(), 0);
    assert.equal(await page.evaluate(() => window.__injected), undefined);
  });
});
