// The clients-and-documents screen against the real back end in loopback
// mode: the accountant's tab (creating clients, a client's documents, a
// failed listing shown and logged) and the auditor's dashboard (the filter of
// released clients and the sign-off that names the client's ledger files).
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { clientsDocumentsScreen, PASSWORDS, startClientsDocuments } from './clients-documents-page.mjs';
import { asAdmin, isIpc, saveScreenshot, signInAs, sqlOnMainDb } from './harness.mjs';


describe('clients and documents against the back end', () => {
  let opened;
  let session;
  let serve;
  let page;
  let ids;

  before(async () => {
    opened = await startClientsDocuments();
    ({ session, serve, page, ids } = opened);
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  const { card, alertBox, statusBox, clientButton, documentItems, sentOf } = clientsDocumentsScreen(() => opened);

  const storedLog = () => page.evaluate(() => JSON.parse(localStorage.getItem('orvelline.errorlog')) ?? []);

  test('accountant: a refused client keeps its fields, a good one empties them', async () => {
    await signInAs(page, serve, 'accountant', PASSWORDS.user);
    await page.getByRole('tab', { name: 'Clients & documents' }).click();
    await page.getByRole('heading', { name: 'Accountant · clients & documents' }).waitFor();
    await card('Clients · Trial Audit Firm').waitFor();
    await clientButton('Alpha Sdn Bhd').waitFor();
    assert.deepEqual(sentOf('eng_list_clients').at(-1), { firmId: ids['Trial Audit Firm'] });
    await saveScreenshot(page, 'clients-documents-accountant-opened');

    const form = page.getByRole('form', { name: 'New client' });
    const fields = {
      'Client name *': '   ',
      'Registration no.': ' 202401009999 ',
      'Entity type': 'Sdn Bhd',
      FYE: '2025-12-31',
      'Email (for invites)': '',
    };
    for (const [label, value] of Object.entries(fields)) await form.getByLabel(label, { exact: true }).fill(value);
    await form.getByRole('button', { name: 'Create client' }).click();
    await alertBox().getByText('a client name is required', { exact: true }).waitFor();
    for (const [label, value] of Object.entries(fields)) {
      assert.equal(await form.getByLabel(label, { exact: true }).inputValue(), value, label);
    }

    await form.getByLabel('Client name *').fill('  Kappa Holdings ');
    await form.getByRole('button', { name: 'Create client' }).click();
    await statusBox().getByText('Client "Kappa Holdings" created.', { exact: true }).waitFor();
    assert.deepEqual(sentOf('eng_create_client').at(-1), {
      req: {
        firmId: ids['Trial Audit Firm'],
        name: '  Kappa Holdings ',
        registrationNo: '202401009999',
        entityType: 'Sdn Bhd',
        fye: '2025-12-31',
        email: null,
      },
    });
    for (const label of Object.keys(fields)) {
      assert.equal(await form.getByLabel(label, { exact: true }).inputValue(), '', label);
    }
    await clientButton('Kappa Holdings').getByText('Sdn Bhd · 202401009999 · FYE 2025-12-31', { exact: true }).waitFor();
    await clientButton('Kappa Holdings').getByText('ACTIVE', { exact: true }).waitFor();
  });

  test("accountant: a client's documents newest first; a failed listing is shown and logged", async () => {
    const listed = page.waitForResponse(isIpc('eng_list_documents'));
    await clientButton('Alpha Sdn Bhd').click();
    const names = (await (await listed).json()).map((d) => d.fileName);
    assert.deepEqual([...names].sort(), [
      'Alpha-Annual-Return-SSM.pdf',
      'Alpha-EPF-Payroll.xlsx',
      'Alpha-SSM-Resolution.pdf',
      'Alpha-Tax-CP204.pdf',
      'Alpha-Trial-Balance.pdf',
    ]);
    await card('Alpha Sdn Bhd').waitFor();
    await documentItems().nth(4).waitFor();
    const shown = await documentItems().allInnerTexts();
    assert.deepEqual(shown.map((text) => text.split('\n')[0]), names);
    assert.match(shown[names.indexOf('Alpha-EPF-Payroll.xlsx')], /Excel · \d{4}-\d\d-\d\d \d\d:\d\d:\d\d/);
    assert.match(shown[names.indexOf('Alpha-Trial-Balance.pdf')], /PDF · /);
    await saveScreenshot(page, 'clients-documents-accountant');

    // A stored row the reader cannot take (a file name that is not text): the
    // listing's failure is shown and logged, not swallowed.
    await sqlOnMainDb(
      serve,
      "INSERT INTO documents (client_id, file_name, file_kind) SELECT id, X'00FF', 'pdf' FROM clients WHERE name = 'Kappa Holdings'",
    );
    await clientButton('Kappa Holdings').click();
    await alertBox().getByText(/Invalid column type/).waitFor();
    const shownText = await alertBox().innerText();
    const entry = (await storedLog()).at(-1);
    assert.deepEqual(
      { level: entry.level, source: entry.source, message: entry.message },
      { level: 'error', source: 'engagements', message: shownText },
    );
  });

  test('auditor: the filter keeps released active clients; a sign-off names the ledger files', async () => {
    await sqlOnMainDb(serve, "UPDATE clients SET released_at = datetime('now') WHERE name IN ('Alpha Sdn Bhd', 'Beta Trading')");
    await signInAs(page, serve, 'auditor', PASSWORDS.user);
    await page.getByRole('heading', { name: 'Auditor · review & sign-off' }).waitFor();
    const filter = page.getByRole('switch', { name: 'Ready for audit only' });
    assert.equal(await filter.isChecked(), true);
    await clientButton('Alpha Sdn Bhd').waitFor();
    // Beta Trading is released but its intake is incomplete.
    assert.equal(await page.getByRole('list', { name: 'Clients' }).getByRole('listitem').count(), 1);

    await filter.uncheck();
    await clientButton('Beta Trading').getByText('Ready for audit', { exact: true }).waitFor();
    await filter.check();

    await clientButton('Alpha Sdn Bhd').click();
    await card('Alpha Sdn Bhd').waitFor();

    await page.getByLabel('Sign-off note').fill('  Freeze verified ');
    await page.getByRole('button', { name: 'Sign off', exact: true }).click();
    await statusBox().getByText('Signed off "Alpha Sdn Bhd" digitally.', { exact: true }).waitFor();
    assert.equal(await page.getByLabel('Sign-off note').inputValue(), '');
    const req = sentOf('eng_sign_off').at(-1).req;
    assert.deepEqual({ ...req, clientId: undefined }, { clientId: undefined, auditorUserId: ids.auditor, ledgerPath: null, note: 'Freeze verified' });

    const ledgerPath = path.join(serve.env.ORVELLINE_LEDGER_DIR, 'Alpha_Sdn_Bhd_????.db');
    const stored = await asAdmin(serve, PASSWORDS.admin, () => serve.ipc('eng_list_sign_offs', { clientId: req.clientId }));
    assert.deepEqual(
      stored.body.map((s) => ({ ledgerPath: s.ledgerPath, note: s.note })),
      [{ ledgerPath, note: 'Freeze verified' }],
    );
    const line = page.getByRole('list', { name: 'Sign-offs' }).getByRole('listitem').first();
    assert.equal(await line.textContent(), `${stored.body[0].signedAt} — Freeze verified (${ledgerPath})`);
    await saveScreenshot(page, 'clients-documents-auditor');
  });
});
