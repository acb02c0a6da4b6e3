// The working area's "Web deploy" block against the real back end in loopback
// mode: the folder dialog is scripted, and the loopback mode opens nothing on
// a desktop, so its refusal to open the copy is what the block shows.
import assert from 'node:assert/strict';
import { access, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { isIpc, saveScreenshot, signInAs, startSeededPage } from './harness.mjs';

const PASSWORDS = { admin: 'Admin-pass-1', user: 'User-pass-1' };
const refusedOpening = (what) => `the loopback test mode opens nothing on the desktop (${what})`;

describe('web build export from the working area', () => {
  let session;
  let serve;
  let page;

  before(async () => {
    session = await startSeededPage(PASSWORDS);
    ({ serve, page } = session);
    await signInAs(page, serve, 'auditor', PASSWORDS.user);
    await page.getByRole('banner').getByRole('button', { name: 'Working area' }).click();
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  const sidebar = () => page.getByRole('complementary', { name: 'Working area sidebar' });
  const exportButton = () => sidebar().getByRole('button', { name: /^(Export web build \(index\.html\)|Exporting…)$/ });
  const exportEntries = () =>
    page.evaluate(() =>
      JSON.parse(localStorage.getItem('orvelline.errorlog') ?? '[]')
        .filter((entry) => entry.source === 'export')
        .map(({ level, message, detail }) => ({ level, message, detail })),
    );

  test('a chosen folder gets the build, the log says so, and the refused opening shows in red', async () => {
    const headings = await sidebar().getByRole('heading').allTextContents();
    assert.deepEqual(headings.slice(-2), ['Web deploy', 'Diagnostics']);

    const chosen = path.join(serve.dataDir, 'chosen folder');
    await mkdir(chosen);
    await serve.dialogs.answer(chosen);

    // The answer is held back until the busy label has been seen.
    let release;
    const held = new Promise((resolve) => {
      release = resolve;
    });
    const exportCall = (url) => url.pathname === '/ipc/export_web_build';
    await page.route(exportCall, async (route) => {
      await held;
      await route.continue();
    });
    await exportButton().click();
    assert.equal(await exportButton().textContent(), 'Exporting…');
    assert.equal(await exportButton().isDisabled(), true);
    const answered = page.waitForResponse(isIpc('export_web_build'));
    release();
    await answered;
    await page.unroute(exportCall);

    const exported = path.join(chosen, 'web_export');
    await sidebar().getByText(`Exported: ${exported}`, { exact: true }).waitFor();
    await sidebar().getByRole('alert').getByText(refusedOpening(exported), { exact: true }).waitFor();
    assert.equal(await exportButton().textContent(), 'Export web build (index.html)');
    assert.equal(await exportButton().isDisabled(), false);
    await access(path.join(exported, 'index.html'));

    assert.deepEqual(await serve.dialogs.asked(), [
      { kind: 'pick_folder', title: 'Choose a folder to export the web build (index.html)', suggestedName: '', filters: [] },
    ]);
    assert.deepEqual(await exportEntries(), [
      { level: 'info', message: `Web build exported to ${exported}`, detail: undefined },
      { level: 'error', message: 'Web build export failed', detail: refusedOpening(exported) },
    ]);
    await saveScreenshot(page, 'web-deploy-exported');
  });

  test('a cancelled dialog shows "export cancelled", logs it and keeps the exported path', async () => {
    await serve.dialogs.answer(null);
    const answered = page.waitForResponse(isIpc('export_web_build'));
    await exportButton().click();
    await answered;
    await sidebar().getByRole('alert').getByText('export cancelled', { exact: true }).waitFor();
    await sidebar().getByText(/^Exported: .*web_export$/).waitFor();
    assert.deepEqual((await exportEntries()).at(-1), {
      level: 'error',
      message: 'Web build export failed',
      detail: 'export cancelled',
    });
    await saveScreenshot(page, 'web-deploy-cancelled');
  });
});
