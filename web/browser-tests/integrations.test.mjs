// The integration settings at the foot of the admin console, against the
// real back end and an AI stand-in on 127.0.0.1.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { startAiStandIn, TINY_PNG } from './ai-stand-in.mjs';
import { asAdmin, holdCommand, isIpc, recordCommands, saveScreenshot, signInAs, startSeededPage } from './harness.mjs';

const ADMIN_PASSWORD = 'Admin-pass-1';
const GROQ_KEY = 'gsk_live_Qm2vX9pL4test';
const STORED_MARK = '✓ Stored — type a new value to replace it';
const SETTING_KEYS = ['smtp.email', 'smtp.app_password', 'hf.token', 'groq.key', 'stability.key', 'client.initial_password'];
const HF_PROMPT = 'Classify: is this company eligible for audit exemption under SSM? A small Sdn Bhd with revenue RM 80k.';

describe('integration settings against the back end', () => {
  let session;
  let serve;
  let page;
  let standIn;
  const pageRequests = [];
  let sent;

  before(async () => {
    session = await startSeededPage({ admin: ADMIN_PASSWORD, user: 'User-pass-1' });
    ({ serve, page } = session);
    standIn = await startAiStandIn(serve.dataDir, { chat: 'Line one\nLine two', image: TINY_PNG });
    await asAdmin(serve, ADMIN_PASSWORD, async () => {
      const rows = { ...standIn.settings, 'stability.key': 'sk-stability-test', 'hf.token': '' };
      for (const [key, value] of Object.entries(rows)) {
        assert.equal((await serve.ipc('settings_set', { key, value })).status, 200, key);
      }
    });
    session.context.on('request', (request) => pageRequests.push(request.url()));
    sent = recordCommands(page);
  });

  afterEach(() => session.assertNoPageProblems());
  after(async () => {
    await session?.stop();
    await standIn?.stop();
  });

  const panel = () => page.locator('div').filter({ has: page.getByRole('heading', { name: 'Integrations · free APIs' }) }).last();
  const field = (key) => page.locator(`[data-setting="${key}"]`);
  const input = (key) => field(key).locator('input');
  const saveButton = (key) => field(key).getByRole('button', { name: /^Save / });

  // Signs in as the admin and waits until the panel has read every setting.
  // Answers what happened on the wire, in order: "ask <key>" and "answer".
  async function openPanel() {
    const events = [];
    const onRequest = (r) => { if (isIpc('settings_get')(r)) events.push(`ask ${r.postDataJSON().key}`); };
    const onResponse = (r) => { if (isIpc('settings_get')(r)) events.push('answer'); };
    page.on('request', onRequest);
    page.on('response', onResponse);
    try {
      await signInAs(page, serve, 'admin', ADMIN_PASSWORD);
      await page.getByRole('heading', { name: 'Integrations · free APIs' }).scrollIntoViewIfNeeded();
      for (let waited = 0; events.filter((e) => e === 'answer').length < SETTING_KEYS.length; waited += 20) {
        assert.ok(waited < 10_000, `settings never all read: ${events}`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    } finally {
      page.off('request', onRequest);
      page.off('response', onResponse);
    }
    return events;
  }

  test('the settings are read one after another; a secret stored empty shows as not stored', async () => {
    const events = await openPanel();
    assert.deepEqual(events, SETTING_KEYS.flatMap((key) => [`ask ${key}`, 'answer']));

    const states = await page.locator('[data-setting]').evaluateAll((forms) =>
      forms.map((f) => [f.dataset.setting, f.dataset.stored ?? null, f.querySelector('input').placeholder]));
    assert.deepEqual(states, [
      ['smtp.email', null, 'practice.notices@gmail.com — the account that sends client invites'],
      ['smtp.app_password', 'false', '16-char app password (Google Account → Security → App passwords); never your account password'],
      ['hf.token', 'false', 'https://huggingface.co/settings/tokens'],
      ['groq.key', 'false', 'https://console.groq.com/keys (free tier)'],
      ['stability.key', 'true', STORED_MARK],
      ['client.initial_password', 'false', 'Every client login made by a complete intake gets this password (at least 6 characters)'],
    ]);
    for (const key of SETTING_KEYS.slice(1)) assert.ok(await saveButton(key).isDisabled(), key);
    assert.ok(await saveButton('smtp.email').isEnabled());
    await saveScreenshot(page, 'integrations', page.getByRole('heading', { name: 'Integrations · free APIs' }));
  });

  test('a saved key empties its field, is marked stored and never comes back to the page', async () => {
    await input('groq.key').fill(GROQ_KEY);
    await saveButton('groq.key').click();
    await panel().getByRole('status').getByText('Saved groq.key.', { exact: true }).waitFor();
    assert.equal(await input('groq.key').inputValue(), '');
    assert.equal(await input('groq.key').getAttribute('placeholder'), STORED_MARK);
    assert.deepEqual(sent.filter((s) => s.cmd === 'settings_set').at(-1).args, { key: 'groq.key', value: GROQ_KEY });

    await input('smtp.email').fill('desk@example.my');
    await saveButton('smtp.email').click();
    await panel().getByRole('status').getByText('Saved smtp.email.', { exact: true }).waitFor();

    await page.getByRole('button', { name: 'Log out' }).click();
    const answers = [];
    const onResponse = async (response) => {
      if (isIpc('settings_get')(response)) answers.push(await response.text());
    };
    page.on('response', onResponse);
    await openPanel();
    page.off('response', onResponse);
    assert.equal(await input('groq.key').inputValue(), '');
    assert.equal(await field('groq.key').getAttribute('data-stored'), 'true');
    assert.equal(await input('smtp.email').inputValue(), 'desk@example.my');
    assert.ok(!(await page.content()).includes(GROQ_KEY));
    assert.ok(!answers.some((text) => text.includes(GROQ_KEY)));
  });

  test('a first password of client logins that no account could take is refused and not stored', async () => {
    await input('client.initial_password').fill('abc');
    await saveButton('client.initial_password').click();
    await panel().getByRole('alert').getByText('password must be at least 6 characters', { exact: true }).waitFor();
    assert.equal(await field('client.initial_password').getAttribute('data-stored'), 'false');
    assert.equal(await input('client.initial_password').inputValue(), 'abc');
    assert.equal(await panel().getByRole('status').count(), 0);
    assert.equal((await serve.ipc('settings_get', { key: 'client.initial_password' })).body, null);
    await saveScreenshot(page, 'integrations-first-password-refused', page.getByRole('heading', { name: 'Integrations · free APIs' }));

    await input('client.initial_password').fill('Client-pass-1');
    await saveButton('client.initial_password').click();
    await panel().getByRole('status').getByText('Saved client.initial_password.', { exact: true }).waitFor();
    assert.equal(await panel().getByRole('alert').count(), 0);
    assert.equal(await field('client.initial_password').getAttribute('data-stored'), 'true');
  });

  test('text typed before the stored sender is read stays', async () => {
    await page.getByRole('button', { name: 'Log out' }).click();
    const read = await holdCommand(page, 'settings_get', (request) => request.postDataJSON().key === 'smtp.email');
    await signInAs(page, serve, 'admin', ADMIN_PASSWORD);
    await read.seen;
    await input('smtp.email').fill('typed@example.my');
    await read.release();
    // The keys are read in order: once a later one is in, the sender's answer was too.
    await page.locator('[data-setting="stability.key"][data-stored="true"]').waitFor();
    assert.equal(await input('smtp.email').inputValue(), 'typed@example.my');
  });

  test('Run Hugging Face without a token shows the back end text; an empty model id is sent empty', async () => {
    const hf = page.getByRole('button', { name: 'Run Hugging Face' });
    await hf.click();
    const missing = "missing configuration: 'hf.token' (set it in Admin → Integrations)";
    await panel().getByRole('alert').getByText(missing, { exact: true }).waitFor();
    assert.deepEqual(sent.filter((s) => s.cmd === 'ai_hf_infer').at(-1).args, { prompt: HF_PROMPT, model: 'gpt2' });

    await page.getByLabel('Hugging Face model id').fill('');
    const answered = page.waitForResponse(isIpc('ai_hf_infer'));
    await hf.click();
    await answered;
    await panel().getByRole('alert').getByText(missing, { exact: true }).waitFor();
    assert.deepEqual(sent.filter((s) => s.cmd === 'ai_hf_infer').at(-1).args, { prompt: HF_PROMPT, model: '' });
  });

  test('answers keep their line breaks; an image replaces the text and is revoked when replaced', async () => {
    await page.getByRole('button', { name: 'Run Groq' }).click();
    const text = page.getByTestId('playground-result');
    await text.waitFor();
    assert.equal(await text.textContent(), 'Line one\nLine two');
    assert.equal(await text.evaluate((el) => getComputedStyle(el).whiteSpace), 'pre-wrap');
    const chat = standIn.requests.find((r) => r.path === '/openai/v1/chat/completions');
    assert.equal(chat.authorization, `Bearer ${GROQ_KEY}`);
    assert.equal(JSON.parse(chat.body).model, 'llama-3.3-70b-versatile');

    await page.getByRole('button', { name: 'Generate image' }).click();
    const image = page.getByRole('img', { name: 'Stability output' });
    await image.waitFor();
    await text.waitFor({ state: 'detached' });
    const src = await image.getAttribute('src');
    assert.match(src, /^blob:/);
    assert.equal(await image.evaluate((img) => img.decode().then(() => img.naturalWidth)), 1);
    await saveScreenshot(page, 'integrations-playground', page.getByRole('heading', { name: 'AI playground (test the endpoints)' }));

    await page.getByRole('button', { name: 'Run Groq' }).click();
    await text.waitFor();
    await image.waitFor({ state: 'detached' });
    const stillThere = await page.evaluate((url) => fetch(url).then(() => true, () => false), src);
    assert.equal(stillThere, false);
  });

  test('nothing the page asked for left the machine', () => {
    assert.ok(pageRequests.length > 0);
    const foreign = pageRequests.filter((url) => {
      const { protocol, hostname } = new URL(url);
      return !(protocol === 'blob:' || protocol === 'data:' || hostname === '127.0.0.1');
    });
    assert.deepEqual(foreign, []);
  });
});
