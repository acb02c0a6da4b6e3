// The error log's two viewers against the real back end: an error the page
// logged is saved by the help drawer's "Save error log file", and by the
// working area's "Download error log", into the program's logs folder.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { openSignIn, saveScreenshot, signIn, startSeededPage } from './harness.mjs';

const ADMIN_PASSWORD = 'Admin-pass-1';

describe('help drawer error log against the back end', () => {
  let session;
  let serve;
  let page;

  before(async () => {
    session = await startSeededPage({ admin: ADMIN_PASSWORD, user: 'User-pass-1' });
    ({ serve, page } = session);
  });

  after(() => session?.stop());

  const helpDialog = () => page.getByRole('dialog', { name: 'Orvelline — Help & User Guide' });
  const openHelp = () => page.getByRole('button', { name: 'Open help and user guide' }).click();
  const storedLog = () => page.evaluate(() => JSON.parse(localStorage.getItem('orvelline.errorlog')));

  async function signInAsAdmin() {
    await openSignIn(page, serve);
    await signIn(page, 'admin', ADMIN_PASSWORD);
    await page.getByRole('button', { name: 'Log out' }).waitFor();
  }

  test('a wrong password is logged and saved by "Save error log file" into the logs folder', async () => {
    await openSignIn(page, serve);
    await page.evaluate(() => localStorage.clear());
    await signIn(page, 'admin', 'not the password');
    await page.getByRole('alert').getByText('invalid username or password', { exact: true }).waitFor();
    await signIn(page, 'admin', ADMIN_PASSWORD);

    await openHelp();
    const dialog = helpDialog();
    await dialog.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Close help');
    await dialog.getByRole('navigation', { name: 'Help sections' }).getByRole('button', { name: 'Support & error log' }).click();
    await dialog.getByText('1 entries', { exact: true }).waitFor();
    await dialog.getByRole('listitem').getByText('invalid username or password', { exact: true }).waitFor();

    await dialog.getByRole('button', { name: 'Save error log file' }).click();
    const status = dialog.getByRole('status');
    await status.getByText(/^Saved: /).waitFor();
    const savedPath = (await status.textContent()).slice('Saved: '.length);

    assert.equal(path.dirname(savedPath), path.join(serve.dataDir, 'data', 'orvelline_modular', 'logs'));
    assert.match(path.basename(savedPath), /^errorlog-\d{8}-\d{6}\.json$/);
    const saved = JSON.parse(await readFile(savedPath, 'utf8'));
    assert.deepEqual(Object.keys(saved), ['app', 'exportedAt', 'entries']);
    assert.equal(saved.app, 'Orvelline Modular');
    assert.deepEqual(saved.entries, await storedLog());
    assert.ok(saved.entries.some((e) => e.level === 'error' && e.source === 'login'
      && e.message === 'invalid username or password'));
  });

  test('the working area\'s buttons follow the log, not the counts read at start; the log is saved where the block says', async () => {
    // The counts are read when the page starts: from an empty log here.
    await openSignIn(page, serve);
    await page.evaluate(() => localStorage.clear());
    await openSignIn(page, serve);
    await signIn(page, 'admin', 'not the password');
    await page.getByRole('alert').getByText('invalid username or password', { exact: true }).waitFor();
    await signIn(page, 'admin', ADMIN_PASSWORD);
    await page.getByRole('button', { name: 'Working area' }).click();

    const block = page.getByRole('region', { name: 'Diagnostics' });
    const download = block.getByRole('button', { name: 'Download error log' });
    const clear = block.getByRole('button', { name: 'Clear' });
    await block.getByText('0 logged · 0 errors', { exact: true }).waitFor();
    assert.ok(await download.isEnabled());
    assert.ok(await clear.isEnabled());

    // The save runs in the back end; the button waits for its answer.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/ipc/save_error_log', async (route) => {
      await held;
      await route.continue();
    });
    await download.click();
    await block.locator('button:disabled', { hasText: 'Download error log' }).waitFor();
    release();
    const status = block.getByRole('status');
    await status.getByText(/^Saved: /).waitFor();
    await page.unroute('**/ipc/save_error_log');
    await block.getByText('1 logged · 1 errors', { exact: true }).waitFor();
    await saveScreenshot(page, 'working-area-diagnostics-saved');

    const savedPath = (await status.textContent()).slice('Saved: '.length);
    assert.equal(path.dirname(savedPath), path.join(serve.dataDir, 'data', 'orvelline_modular', 'logs'));
    const saved = JSON.parse(await readFile(savedPath, 'utf8'));
    assert.deepEqual(saved.entries, await storedLog());
    assert.deepEqual(saved.entries.map(({ source, message }) => [source, message]),
      [['login', 'invalid username or password']]);

    await clear.click();
    await block.getByText('0 logged · 0 errors', { exact: true }).waitFor();
    assert.equal(await status.count(), 0);
    assert.equal(await storedLog(), null);
    assert.ok(await download.isDisabled());
    assert.ok(await clear.isDisabled());
    await page.getByRole('button', { name: 'Log out' }).click();
  });

  test('the drawer closes by its button, by Escape and by a press on the veil, not by one inside', async () => {
    await signInAsAdmin();
    const dialog = helpDialog();

    await openHelp();
    await dialog.getByRole('heading', { name: 'Orvelline — Help & User Guide' }).click();
    await dialog.getByText('User guide', { exact: true }).click();
    assert.ok(await dialog.isVisible());
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });

    await openHelp();
    await page.mouse.click(3, 3); // the veil, outside the dialog
    await dialog.waitFor({ state: 'detached' });

    await openHelp();
    await dialog.getByRole('button', { name: 'Close help' }).click();
    await dialog.waitFor({ state: 'detached' });
  });
});
