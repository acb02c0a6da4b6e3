// The client portal against the real back end in loopback mode: a client
// user without a company, then the demo client's own dashboard with its
// e-mail field, invite, upload, AI review (an AI stand-in on 127.0.0.1) and
// refreshes on the window's focus.
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { startAiStandIn } from './ai-stand-in.mjs';
import { asAdmin, isIpc, recordCommands, saveScreenshot, signInAs, startSeededPage } from './harness.mjs';

const PASSWORDS = { admin: 'Admin-pass-1', user: 'User-pass-1' };
const AI_REVIEW = 'CRITICAL ISSUES: none\nCOMPLIANT DATA:\n- a bank statement is on file';
const NO_PROFILE = 'No client profile is linked to this account yet. Ask your accountant to create one in the desktop app.';

describe('client portal against the back end', () => {
  let session;
  let serve;
  let page;
  let sent;
  let standIn;

  before(async () => {
    session = await startSeededPage(PASSWORDS);
    ({ serve, page } = session);
    sent = recordCommands(page);
    await mkdir(path.join(serve.dataDir, 'picked'));
    standIn = await startAiStandIn(serve.dataDir, { chat: AI_REVIEW });
    await asAdmin(serve, PASSWORDS.admin, async () => {
      // Groq reaches the stand-in; Hugging Face has no token.
      for (const [key, value] of Object.entries({ ...standIn.settings, 'groq.key': 'gsk-test-key' })) {
        assert.equal((await serve.ipc('settings_set', { key, value })).status, 200, key);
      }
      const made = await serve.ipc('auth_create_user', {
        req: { username: 'lonely', password: PASSWORDS.user, displayName: 'Lonely Client', email: null, role: 'client', firmId: null },
      });
      assert.equal(made.status, 200, JSON.stringify(made.body));
    });
    // The refresh timer is driven by hand: time in the page stands still
    // unless a test moves it, so only focus events refresh on their own.
    await page.clock.install();
    await page.clock.pauseAt(Date.now() + 1_000);
  });

  afterEach(() => session.assertNoPageProblems());
  after(async () => {
    await session?.stop();
    await standIn?.stop();
  });

  const alertBox = () => page.getByRole('alert');
  const statusBox = () => page.getByRole('status');
  const button = (name) => page.getByRole('button', { name, exact: true });
  const emailField = () => page.getByLabel('Email address');
  const sentOf = (cmd) => sent.filter((s) => s.cmd === cmd).map((s) => s.args);

  // The window getting the focus back, as after switching to another window.
  async function focusRefresh() {
    const loaded = page.waitForResponse(isIpc('cli_dashboard'));
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await loaded;
  }

  test('a client user without a company sees only the no-profile text; the timer fails nothing', async () => {
    await signInAs(page, serve, 'lonely', PASSWORDS.user);
    await page.getByRole('heading', { name: 'Client compliance portal' }).waitFor();
    await page.getByText(NO_PROFILE, { exact: true }).waitFor();
    const asked = sentOf('cli_client_for_user').length;
    await page.clock.runFor(30_000);
    await page.waitForFunction(() => true);
    assert.ok(sentOf('cli_client_for_user').length >= asked + 2);
    assert.equal(sentOf('cli_dashboard').length, 0);
    assert.equal(await alertBox().count(), 0);
    assert.equal(await page.getByRole('heading', { name: 'My profile' }).count(), 0);
    await page.getByRole('button', { name: 'Log out' }).click();
  });

  test('the e-mail field: an edit survives a focus refresh, blanks keep the invite off, save then invite', async () => {
    await signInAs(page, serve, 'client', PASSWORDS.user);
    const compliance = page.getByRole('heading', { name: /^Compliance status · / });
    await compliance.waitFor();
    await page.getByRole('heading', { name: 'Document checklist' }).waitFor();
    await saveScreenshot(page, 'client-portal');

    await emailField().fill('  accounts@gamma.example ');
    await focusRefresh();
    assert.equal(await emailField().inputValue(), '  accounts@gamma.example ');

    await emailField().fill('   ');
    assert.equal(await button('Send me my invite email').isDisabled(), true);

    await emailField().fill(' accounts@gamma.example ');
    await button('Save').click();
    await statusBox().getByText('Email saved.', { exact: true }).waitFor();
    assert.equal(sentOf('eng_update_client').at(-1).email, 'accounts@gamma.example');
    assert.equal(await emailField().inputValue(), 'accounts@gamma.example');

    // No mail account is set up: the back end's refusal is shown.
    const answered = page.waitForResponse(isIpc('send_invite'));
    await button('Send me my invite email').click();
    const response = await answered;
    assert.notEqual(response.status(), 200);
    await alertBox().getByText(await response.json(), { exact: true }).waitFor();
  });

  test('upload: the chosen file is stored and listed', async () => {
    const file = path.join(serve.dataDir, 'picked', 'bank statement.pdf');
    await writeFile(file, '%PDF-1.4\n% a stand-in statement\n');
    await serve.dialogs.answer(file);
    const answered = page.waitForResponse(isIpc('cli_upload'));
    await button('Upload document').click();
    const answer = await (await answered).json();
    const expected = answer.emailNote || `Uploaded "${answer.document.fileName}".`;
    await statusBox().getByText(expected, { exact: true }).waitFor();
    await page.getByRole('list', { name: 'Documents' }).getByText(answer.document.fileName, { exact: true }).waitFor();
  });

  test('AI review: the answer keeps its lines; a provider without a key shows the back end\'s text', async () => {
    await button('Run validation').click();
    await statusBox().getByText('AI validation finished (groq).', { exact: true }).waitFor();
    const answer = page.locator('pre').filter({ hasText: 'CRITICAL ISSUES: none' });
    assert.equal(await answer.innerText(), AI_REVIEW);
    assert.deepEqual(sentOf('cli_validate').at(-1), { clientId: sentOf('cli_dashboard').at(-1).clientId, provider: 'groq' });
    const prompt = JSON.parse(standIn.requests.at(-1).body).messages.at(-1).content;
    assert.match(prompt, /^- bank statement\.pdf \(pdf\)$/m);

    await page.getByLabel('AI provider').selectOption('hf');
    const answered = page.waitForResponse(isIpc('cli_validate'));
    await button('Run validation').click();
    const refused = await (await answered).json();
    assert.match(refused, /hf\.token/);
    await alertBox().getByText(refused, { exact: true }).waitFor();
    // The last answer stays on screen.
    assert.equal(await answer.innerText(), AI_REVIEW);
    await saveScreenshot(page, 'client-portal-review', page.getByRole('heading', { name: 'Emails sent to you' }));
  });

  test('a filing the secretary records shows after the window gets the focus', async () => {
    const clientId = sentOf('cli_dashboard').at(-1).clientId;
    // The back end has one signed-in user: the secretary acts, then the client
    // is signed in again; the page itself stays as it is.
    const asSecretary = await serve.ipc('auth_login', { username: 'secretary', password: PASSWORDS.user });
    assert.equal(asSecretary.status, 200);
    const saved = await serve.ipc('sec_save_filing', {
      req: {
        id: null,
        clientId,
        filingType: 'lhdn_tax',
        status: 'submitted',
        payload: { year: '2025' },
        submittedBy: asSecretary.body.user.id,
      },
    });
    assert.equal(saved.status, 200, JSON.stringify(saved.body));
    assert.equal((await serve.ipc('auth_login', { username: 'client', password: PASSWORDS.user })).status, 200);

    const filings = page.getByRole('list', { name: 'Filings' });
    assert.equal(await filings.getByText('LHDN tax — submitted', { exact: true }).count(), 0);
    await focusRefresh();
    await filings.getByText('LHDN tax — submitted', { exact: true }).waitFor();
    await saveScreenshot(page, 'client-portal-filing', page.getByRole('heading', { name: 'My profile' }));
  });
});
