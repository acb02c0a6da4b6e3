// The clients-and-documents screen against the real back end in loopback
// mode: the accountant's tab (creating clients, adding documents through the
// scripted file dialog, OCR of a scan by the Tesseract stand-in) and the
// auditor's dashboard (the filter of released clients and the sign-off).
import assert from 'node:assert/strict';
import { mkdir, readdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import {
  asAdmin,
  isIpc,
  recordCommands,
  saveScreenshot,
  signInAs,
  sqlOnMainDb,
  startSeededPage,
} from './harness.mjs';

const PASSWORDS = { admin: 'Admin-pass-1', user: 'User-pass-1' };
const CHECKLIST_LABELS = [
  'Financial statements',
  'Annual return (SSM)',
  'Tax filings (LHDN)',
  'Payroll / EPF / SOCSO',
  'Governance docs',
];

describe('clients and documents against the back end', () => {
  let session;
  let serve;
  let page;
  let sent;
  const ids = {};

  before(async () => {
    session = await startSeededPage(PASSWORDS);
    ({ serve, page } = session);
    sent = recordCommands(page);
    await mkdir(path.join(serve.dataDir, 'picked'));
    await asAdmin(serve, PASSWORDS.admin, async () => {
      for (const user of (await serve.ipc('auth_list_users')).body) ids[user.username] = user.id;
      for (const firm of (await serve.ipc('auth_list_firms')).body) ids[firm.name] = firm.id;
    });
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  const card = (name) => page.getByRole('region', { name, exact: true });
  const alertBox = () => page.getByRole('alert');
  const statusBox = () => page.getByRole('status');
  const clientButton = (name) =>
    page.getByRole('list', { name: 'Clients' }).getByRole('button').filter({ hasText: name });
  const sentOf = (cmd) => sent.filter((s) => s.cmd === cmd).map((s) => s.args);
  const documentItems = () => page.getByRole('list', { name: 'Documents' }).getByRole('listitem');

  // Writes a file the scripted dialog will choose next.
  async function chooseNext(name, content) {
    const file = path.join(serve.dataDir, 'picked', name);
    await writeFile(file, content);
    await serve.dialogs.answer(file);
  }

  async function uploadAndWait() {
    const answered = page.waitForResponse(isIpc('register_document'));
    await page.getByRole('button', { name: 'Upload document', exact: true }).click();
    return (await answered).json();
  }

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

  test('accountant: a cancelled dialog, an auto-created client, a PDF and a scan with its OCR text', async () => {
    // Nothing chosen and no name typed: both are sent as null.
    await serve.dialogs.answer(null);
    await uploadAndWait();
    await alertBox().getByText('file selection cancelled', { exact: true }).waitFor();
    assert.deepEqual(sentOf('register_document').at(-1), {
      req: { firmId: ids['Trial Audit Firm'], clientId: null, autoCreateName: null, uploadedBy: ids.accountant },
    });

    await page.getByLabel('Client name *').fill(' Omega Ventures ');
    await chooseNext('statement.pdf', '%PDF-1.4\n% a stand-in statement\n');
    const first = await uploadAndWait();
    await statusBox()
      .getByText('Document "statement.pdf" added and client "Omega Ventures" auto-created.', { exact: true })
      .waitFor();
    assert.equal(sentOf('register_document').at(-1).req.autoCreateName, 'Omega Ventures');
    assert.equal(await clientButton('Omega Ventures').getAttribute('aria-pressed'), 'true');
    await card('Omega Ventures').waitFor();
    await documentItems().first().getByText('statement.pdf', { exact: true }).waitFor();

    await chooseNext('scan 01.png', 'not really a picture');
    const second = await uploadAndWait();
    await statusBox().getByText('Document "scan_01.png" added to Omega Ventures.', { exact: true }).waitFor();
    assert.equal(sentOf('register_document').at(-1).req.clientId, first.client.id);
    assert.equal(second.client.id, first.client.id);

    // Newest first; the scan's OCR text sits in a closed section, as text.
    await documentItems().nth(1).getByText('statement.pdf', { exact: true }).waitFor();
    const scan = documentItems().first();
    await scan.getByText('scan_01.png', { exact: true }).waitFor();
    assert.match(await scan.innerText(), /Image \(scanned\) · \d{4}-\d\d-\d\d \d\d:\d\d:\d\d/);
    const ocrText = 'Scanned text of scan_01.png\n<b>not markup</b>\n';
    const summary = scan.getByText(`OCR text (${ocrText.length} chars)`, { exact: true });
    const details = scan.locator('details');
    assert.equal(await details.getAttribute('open'), null);
    await summary.click();
    assert.equal(await details.locator('pre').textContent(), ocrText);
    assert.equal(await details.locator('b').count(), 0);

    // Documents of no checklist type: every item is missing.
    const checklist = page.getByRole('list', { name: 'Checklist' }).getByRole('listitem');
    assert.deepEqual(await checklist.allTextContents(), CHECKLIST_LABELS.map((label) => `✗ ${label}`));
    await page.getByText('5 missing items.', { exact: true }).waitFor();

    const stored = await readdir(path.join(serve.env.ORVELLINE_AUTH_DIR, 'clients', String(first.client.id)));
    assert.deepEqual(stored.sort(), ['scan_01.png', 'statement.pdf']);
    await saveScreenshot(page, 'clients-documents-accountant');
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
    await clientButton('Kappa Holdings').getByText('ACTIVE', { exact: true }).waitFor();
    await filter.check();

    await clientButton('Alpha Sdn Bhd').click();
    const checklist = page.getByRole('list', { name: 'Checklist' }).getByRole('listitem');
    await checklist.first().waitFor();
    assert.deepEqual(await checklist.allTextContents(), CHECKLIST_LABELS.map((label) => `✓ ${label}`));
    await page.getByRole('region', { name: 'Intake completeness' }).getByText('Ready for audit', { exact: true }).waitFor();

    await page.getByLabel('Sign-off note').fill('  Freeze verified ');
    await page.getByRole('button', { name: 'Sign off', exact: true }).click();
    await statusBox().getByText('Signed off "Alpha Sdn Bhd" digitally.', { exact: true }).waitFor();
    assert.equal(await page.getByLabel('Sign-off note').inputValue(), '');
    const req = sentOf('eng_sign_off').at(-1).req;
    assert.deepEqual({ ...req, clientId: undefined }, { clientId: undefined, auditorUserId: ids.auditor, ledgerPath: null, note: 'Freeze verified' });

    const ledgerPath = path.join(serve.env.ORVELLINE_LEDGER_DIR, 'Alpha_Sdn_Bhd_*.db');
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
