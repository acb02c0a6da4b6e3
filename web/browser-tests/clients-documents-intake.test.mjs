// The clients-and-documents screen with the intake's commands: documents
// added one at a time through the scripted file dialog (a cancel, a client
// auto-created from the typed name, a PDF, a scan read by the Tesseract
// stand-in) and the intake checklist of a client.
import assert from 'node:assert/strict';
import { mkdir, readdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { clientsDocumentsScreen, PASSWORDS, startClientsDocuments } from './clients-documents-page.mjs';
import { isIpc, saveScreenshot, signInAs } from './harness.mjs';

const CHECKLIST_LABELS = [
  'Financial statements',
  'Annual return (SSM)',
  'Tax filings (LHDN)',
  'Payroll / EPF / SOCSO',
  'Governance docs',
];

describe('documents added through the intake', () => {
  let opened;
  let session;
  let serve;
  let page;
  let ids;

  before(async () => {
    opened = await startClientsDocuments();
    ({ session, serve, page, ids } = opened);
    await mkdir(path.join(serve.dataDir, 'picked'));
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  const { card, alertBox, statusBox, clientButton, documentItems, sentOf } = clientsDocumentsScreen(() => opened);
  const checklistItems = () => page.getByRole('list', { name: 'Checklist' }).getByRole('listitem');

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

  test('a complete intake: every item present and the badge', async () => {
    await signInAs(page, serve, 'accountant', PASSWORDS.user);
    await page.getByRole('tab', { name: 'Clients & documents' }).click();
    await clientButton('Alpha Sdn Bhd').click();
    await checklistItems().first().waitFor();
    assert.deepEqual(await checklistItems().allTextContents(), CHECKLIST_LABELS.map((label) => `✓ ${label}`));
    await page.getByRole('region', { name: 'Intake completeness' }).getByText('Ready for audit', { exact: true }).waitFor();
  });

  test('a cancelled dialog, an auto-created client, a PDF and a scan with its OCR text', async () => {
    // Nothing chosen and no name typed: both are sent as null.
    await page.reload();
    await signInAs(page, serve, 'accountant', PASSWORDS.user);
    await page.getByRole('tab', { name: 'Clients & documents' }).click();
    await card('Documents').waitFor();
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
    // The document keeps the name the file had; only its stored copy is
    // renamed, and Tesseract reads that copy.
    await statusBox().getByText('Document "scan 01.png" added to Omega Ventures.', { exact: true }).waitFor();
    assert.equal(sentOf('register_document').at(-1).req.clientId, first.client.id);
    assert.equal(second.client.id, first.client.id);
    const ocrText = 'Scanned text of scan_01.png\n<b>not markup</b>';
    assert.equal(second.ocrText, ocrText);
    assert.equal(second.document.ocrText, ocrText);

    // Newest first; the scan's OCR text sits in a closed section, as text.
    await documentItems().nth(1).getByText('statement.pdf', { exact: true }).waitFor();
    const scan = documentItems().first();
    await scan.getByText('scan 01.png', { exact: true }).waitFor();
    assert.match(await scan.innerText(), /Image \(scanned\) · \d{4}-\d\d-\d\d \d\d:\d\d:\d\d/);
    const summary = scan.getByText(`OCR text (${ocrText.length} chars)`, { exact: true });
    const details = scan.locator('details');
    assert.equal(await details.getAttribute('open'), null);
    await summary.click();
    assert.equal(await details.locator('pre').textContent(), ocrText);
    assert.equal(await details.locator('b').count(), 0);

    // Documents of no checklist type: every item is missing.
    await page.getByText('5 missing items.', { exact: true }).waitFor();
    assert.deepEqual(await checklistItems().allTextContents(), CHECKLIST_LABELS.map((label) => `✗ ${label}`));

    const stored = await readdir(path.join(serve.env.ORVELLINE_AUTH_DIR, 'clients', String(first.client.id)));
    assert.deepEqual(stored.sort(), ['scan_01.png', 'statement.pdf']);
    await saveScreenshot(page, 'clients-documents-upload');
  });

});
