// The secretary workspace against the real back end in loopback mode: the
// filing form's payload reader, confirming in the all-clients view, deadlines
// seeded from the financial year end, the AI check without a key and a
// refused governance update that keeps its editor.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { isIpc, recordCommands, saveScreenshot, signInAs, sqlOnMainDb, startSeededPage } from './harness.mjs';

const PASSWORDS = { admin: 'Admin-pass-1', user: 'User-pass-1' };
const PAYLOAD_REFUSAL = 'Payload must be a JSON object (e.g. {"year": "2025"}).';

describe('secretary workspace against the back end', () => {
  let session;
  let serve;
  let page;
  let sent;

  before(async () => {
    session = await startSeededPage(PASSWORDS);
    ({ serve, page } = session);
    sent = recordCommands(page);
    await signInAs(page, serve, 'secretary', PASSWORDS.user);
    await page.getByRole('heading', { name: 'Secretary · filings & governance' }).waitFor();
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  const alertBox = () => page.getByRole('alert');
  const statusBox = () => page.getByRole('status');
  const button = (name) => page.getByRole('button', { name, exact: true });
  const workspaceTab = (name) => page.getByRole('tablist', { name: 'Secretary workspace' }).getByRole('tab', { name });
  const clientButton = (name) =>
    page.getByRole('list', { name: 'Clients' }).getByRole('button').filter({ hasText: name });
  const sentOf = (cmd) => sent.filter((s) => s.cmd === cmd).map((s) => s.args);
  const filingItems = () => page.getByRole('list', { name: 'Filings' }).getByRole('listitem');
  const counter = (label, value) =>
    page.getByTestId('counter').filter({ hasText: label }).getByText(value, { exact: true });

  // Leaving the tab and coming back is the way back to every client.
  async function reopenWorkspace() {
    await page.getByRole('tab', { name: 'Bulk intake' }).click();
    await page.getByRole('tab', { name: 'Filings & governance' }).click();
    await page.getByRole('heading', { name: 'Filings · all clients' }).waitFor();
  }

  test('no client chosen: the save buttons, seeding and adding a record are disabled', async () => {
    await page.getByRole('heading', { name: 'Filings · all clients' }).waitFor();
    assert.equal(await button('Save as draft').isDisabled(), true);
    assert.equal(await button('Save & mark submitted').isDisabled(), true);
    await workspaceTab('Deadlines').click();
    assert.equal(await button('Seed from FYE').isDisabled(), true);
    await workspaceTab('Governance').click();
    assert.equal(await button('Add record').isDisabled(), true);
    await workspaceTab('Filings').click();
  });

  test('the payload reader: "[1,2]" is refused unsent, an empty text saves {}; confirm among all clients', async () => {
    await clientButton('Alpha Sdn Bhd').click();
    await page.getByRole('heading', { name: 'Filing wizard · Alpha Sdn Bhd' }).waitFor();
    const payload = page.getByLabel('Captured fields (JSON object)');
    assert.equal(await payload.inputValue(), '{\n  "year": "2025",\n  "notes": ""\n}');

    await payload.fill('[1,2]');
    await button('Save as draft').click();
    await alertBox().getByText(PAYLOAD_REFUSAL, { exact: true }).waitFor();
    assert.equal(sentOf('sec_save_filing').length, 0);

    await payload.fill('   ');
    const saved = page.waitForResponse(isIpc('sec_save_filing'));
    await button('Save as draft').click();
    assert.equal((await saved).status(), 200);
    await statusBox().getByText('Filing saved as "draft".', { exact: true }).waitFor();
    assert.deepEqual(sentOf('sec_save_filing').at(-1).req.payload, {});
    await filingItems().first().getByText('{}', { exact: true }).waitFor();

    await reopenWorkspace();
    const filing = filingItems().filter({ hasText: 'SSM – Annual Return' }).first();
    const title = await filing.getByText(/^#\d+ · SSM – Annual Return$/).textContent();
    const id = title.slice(1, title.indexOf(' '));
    await filing.getByRole('button', { name: 'Confirm' }).click();
    await statusBox().getByText(`Filing #${id} confirmed.`, { exact: true }).waitFor();
    const confirmed = filingItems().filter({ hasText: title });
    await confirmed.getByText('confirmed', { exact: true }).waitFor();
    assert.equal(await confirmed.getByRole('button', { name: 'Confirm' }).count(), 0);
    await confirmed.getByText(/^Confirmed \d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/).waitFor();
    assert.deepEqual(sentOf('sec_list_filings').at(-1), { clientId: null });
    await saveScreenshot(page, 'secretary-filings');
  });

  test('the AI check without a key shows the missing configuration', async () => {
    const answered = page.waitForResponse(isIpc('sec_validate_filing'));
    await filingItems().first().getByRole('button', { name: 'Validate (Groq)' }).click();
    const text = await (await answered).json();
    assert.match(text, /groq/i);
    await alertBox().getByText(text, { exact: true }).waitFor();
    assert.deepEqual(sentOf('sec_validate_filing').at(-1).provider, 'groq');
  });

  test('"Seed from FYE" seeds three deadlines for the chosen client', async () => {
    await clientButton('Beta Trading').click();
    await workspaceTab('Deadlines').click();
    await button('Seed from FYE').click();
    await statusBox().getByText('Seeded 3 deadlines for Beta Trading (from FYE).', { exact: true }).waitFor();
    // The status comes with the answer; the lists follow once reloaded.
    const deadlines = page.getByRole('list', { name: 'Deadlines' }).getByRole('listitem');
    await deadlines.nth(2).waitFor();
    assert.equal(await deadlines.count(), 3);
    await saveScreenshot(page, 'secretary-deadlines');
  });

  test('a refused governance update keeps the editor open with the typed text', async () => {
    await workspaceTab('Governance').click();
    await page.getByLabel('Title *').fill('Director – Tan Mei Ling');
    await page.getByLabel('Detail (optional)').fill('Appointed at the AGM');
    await button('Add record').click();
    await statusBox().getByText('Governance record added.', { exact: true }).waitFor();
    assert.equal(await page.getByLabel('Title *').inputValue(), '');

    const record = page.getByRole('list', { name: 'Governance records' }).getByRole('listitem').first();
    await record.getByText('Appointed at the AGM', { exact: true }).waitFor();
    await record.getByRole('button', { name: 'Edit' }).click();
    const editor = record.getByLabel('Detail of Director – Tan Mei Ling');
    assert.equal(await editor.inputValue(), 'Appointed at the AGM');
    await editor.fill('Resigned 2026-01-31');

    await sqlOnMainDb(
      serve,
      "CREATE TRIGGER register_locked BEFORE UPDATE ON governance_records BEGIN SELECT RAISE(ABORT, 'register locked'); END",
    );
    await record.getByRole('button', { name: 'Save' }).click();
    await alertBox().getByText('register locked', { exact: false }).waitFor();
    assert.equal(await editor.inputValue(), 'Resigned 2026-01-31');

    await sqlOnMainDb(serve, 'DROP TRIGGER register_locked');
    await record.getByRole('button', { name: 'Save' }).click();
    const id = sentOf('sec_governance_update').at(-1).recordId;
    await statusBox().getByText(`Governance record #${id} updated.`, { exact: true }).waitFor();
    await record.getByText('Resigned 2026-01-31', { exact: true }).waitFor();
    assert.equal(await editor.count(), 0);
    await saveScreenshot(page, 'secretary-governance');
  });

  test('readiness: released, complete and signed off is ready for filing; the counters count the shown clients', async () => {
    await sqlOnMainDb(serve, "UPDATE clients SET released_at = datetime('now') WHERE name = 'Alpha Sdn Bhd'");
    await sqlOnMainDb(
      serve,
      "INSERT INTO sign_offs (client_id, auditor_user_id, note) SELECT c.id, u.id, 'Freeze verified' " +
        "FROM clients c, users u WHERE c.name = 'Alpha Sdn Bhd' AND u.username = 'auditor'",
    );
    const answered = page.waitForResponse(isIpc('sec_compliance_status'));
    await reopenWorkspace();
    const statuses = await (await answered).json();
    const alpha = statuses.find((s) => s.name === 'Alpha Sdn Bhd');
    const beta = statuses.find((s) => s.name === 'Beta Trading');
    assert.equal(alpha.readyForFiling, true);
    assert.equal(beta.readyForAudit, false);
    assert.ok(beta.missing.length > 0);

    await counter('Ready for audit', '1').waitFor();
    await counter('Ready for filing', '1').waitFor();
    const readyLines = page.getByRole('list', { name: 'Ready for filing' }).getByRole('listitem');
    assert.deepEqual(await readyLines.allTextContents(), [
      `Alpha Sdn Bhd — ${alpha.documents} docs, 1 sign-offs, ${alpha.overdue} overdue, ${alpha.upcoming} upcoming`,
    ]);

    await workspaceTab('Compliance').click();
    const status = (name) =>
      page.getByRole('list', { name: 'Per-client compliance' }).getByRole('listitem').filter({ hasText: name });
    await status('Alpha Sdn Bhd').getByText('Ready for audit', { exact: true }).waitFor();
    await status('Alpha Sdn Bhd').getByText('Ready for filing', { exact: true }).waitFor();
    await status('Alpha Sdn Bhd').getByText('1 sign-offs', { exact: true }).waitFor();
    await status('Beta Trading').getByText('Intake pending', { exact: true }).waitFor();
    await status('Beta Trading').getByText('Not ready', { exact: true }).waitFor();
    await status('Beta Trading').getByText(`${beta.overdue} overdue`, { exact: true }).waitFor();
    await status('Beta Trading').getByText(`missing: ${beta.missing.join(', ')}`, { exact: true }).waitFor();
    await saveScreenshot(page, 'secretary-compliance');

    await clientButton('Beta Trading').click();
    await page.getByRole('heading', { name: 'Per-client compliance · Beta Trading' }).waitFor();
    await counter('Ready for audit', '0').waitFor();
    await counter('Ready for filing', '0').waitFor();
    assert.equal(await page.getByRole('list', { name: 'Per-client compliance' }).getByRole('listitem').count(), 1);
  });
});
