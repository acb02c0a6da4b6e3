// The working area's steps 4 and 5 against the real back end, with scripted
// save dialogs: the four working documents read, checked and drafted, the
// draft saved into the reports folder, the package finalised with its
// workpaper; the SME triage from a draft-statements PDF to a saved
// assessment. The tests run in order on one back end and one accountant.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { holdCommand, holdRequests, isIpc, saveScreenshot, signInAs, startSeededPage } from './harness.mjs';
import { file, lockedPdf, scannedPdf, textPdf, workbook } from './ledger-files.mjs';
import { workingDocuments } from '../src/testing/statementsFixture.js';

const USER_PASSWORD = 'User-pass-1';
const COMPANY = 'Sinar Harapan Trading Sdn Bhd';
const NO_DESKTOP = /^the loopback test mode opens nothing on the desktop \(/;

const FIRM = {
  'Audit firm name': 'Tan & Rahman PLT',
  'AF number': 'AF 001234',
  'Signing partner': 'Lim Wei Ling',
  'MIA / practising certificate number': '03456/07/2027 (J)',
  'Report date': '15 March 2026',
  'Location in the country': 'Kuala Lumpur',
};
const COMPANY_PARTICULARS = {
  'Company registration no.': '201901012345 (1234567-A)',
  'Directors (comma-separated)': 'Ahmad bin Ismail, Chong Mei Ling',
  'Director responsible for financial management': 'Chong Mei Ling',
  'Commissioner of Oaths': 'Rosnah binti Yusof',
};

const pdfOf = (text) => textPdf([text.split('\n')]);
const isPdf = (filePath) => readFileSync(filePath).subarray(0, 4).toString() === '%PDF';

describe('working area steps 4 and 5 against the back end', () => {
  let session;
  let serve;
  let page;
  let documents;

  before(async () => {
    session = await startSeededPage({ admin: 'Admin-pass-1', user: USER_PASSWORD });
    ({ serve, page } = session);
    const texts = workingDocuments({ company: COMPANY });
    documents = {
      tb: file('tb.pdf', await pdfOf(texts.tbText)),
      bs: file('bs.pdf', await pdfOf(texts.bsText)),
      pl: file('pl.pdf', await pdfOf(texts.plText)),
      gl: file('gl.pdf', await pdfOf(texts.glText)),
    };
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  const main = () => page.getByRole('main', { name: 'Working area' });
  const sidebar = () => page.getByRole('complementary', { name: 'Working area sidebar' });
  const stepButton = (label) => page.getByRole('navigation', { name: 'Wizard steps' }).getByRole('button', { name: label });
  const card = (title) => main().getByRole('region', { name: title });
  const storedLog = () => page.evaluate(() => JSON.parse(localStorage.getItem('orvelline.errorlog') ?? '[]'));
  const loggedFailures = async () => (await storedLog()).map(({ source, message }) => `${source}: ${message}`);
  const outFile = async (name) => {
    await mkdir(path.join(serve.dataDir, 'out'), { recursive: true });
    return path.join(serve.dataDir, 'out', name);
  };
  // The rendered PDF in its frame, or drawn on canvases where frames show none.
  const preview = (title) => main().locator(`iframe[title="${title}"], canvas[aria-label="${title}, page 1"]`);
  const precheck = async () => {
    await main().getByRole('button', { name: 'Run pre-check & build' }).click();
    await card('Gatekeeper verdict').waitFor();
  };

  test('step 4 takes only PDFs, lists and logs a password-protected one and one without text, and detects the four roles', async () => {
    await signInAs(page, serve, 'accountant', USER_PASSWORD);
    await page.getByRole('button', { name: 'Working area' }).click();
    await page.getByLabel('Ledger files').setInputFiles([
      file('ledger.xlsx', workbook([['Invoice No', 'Date', 'Amount', 'Description'], ['INV-1', '12/01/2025', 100, 'Sale']])),
    ]);
    await main().getByText('1 rows ready').waitFor();
    await sidebar().getByRole('button', { name: 'Continue →' }).click();
    await main().getByLabel('Company name').fill(COMPANY);
    await main().getByLabel('Financial year end').fill('31/12/2025');
    await main().getByLabel('Employee count').fill('8');
    const validated = page.waitForResponse(isIpc('validate_malaysian_batch'));
    await sidebar().getByRole('button', { name: 'Check compliance →' }).click();
    await validated;
    await stepButton(/4 · Report/).click();
    await main().getByRole('heading', { name: 'Step 4 · Draft financial statements' }).waitFor();
    await page.evaluate(() => localStorage.removeItem('orvelline.errorlog'));

    const picker = page.getByLabel('Working documents');
    await picker.setInputFiles([file('notes.docx', Buffer.from('PK not a PDF'))]);
    await main().getByRole('alert').getByText('Only PDF files are accepted for the trial balance, balance sheet, P&L and general ledger.').waitFor();
    await picker.setInputFiles([
      file('notes.docx', Buffer.from('PK')),
      file('locked.pdf', await lockedPdf()),
      file('scan.pdf', await scannedPdf()),
      ...Object.values(documents),
    ]);

    const entries = main().getByRole('list', { name: 'Working documents read' });
    const entry = (name) => entries.getByRole('listitem').filter({ hasText: name });
    // Six files are read one after another in the page: slow on a busy machine.
    await entry('gl.pdf').getByLabel('Role of gl.pdf').waitFor({ timeout: 60_000 });
    await entry('locked.pdf').getByText('This PDF is password-protected. Remove the password and try again.').waitFor();
    await entry('scan.pdf').getByText('No selectable text found (scanned image?).').waitFor();
    assert.equal(await entries.getByRole('listitem').count(), 6);
    const roles = [['tb.pdf', 'Trial Balance'], ['bs.pdf', 'Balance Sheet'], ['pl.pdf', 'Profit and Loss'], ['gl.pdf', 'General Ledger']];
    for (const [name, label] of roles) {
      assert.equal(await entry(name).getByLabel(`Role of ${name}`).locator('option:checked').textContent(), label);
      assert.equal(await entry(name).locator('span').first().textContent(), label);
    }
    assert.deepEqual(await loggedFailures(), ['upload: Statutory PDF failed — locked.pdf', 'upload: Statutory PDF failed — scan.pdf']);
    for (const role of ['Trial Balance', 'Balance Sheet', 'Profit and Loss', 'General Ledger']) {
      await sidebar().getByRole('region', { name: 'Document roles' }).getByRole('listitem').filter({ hasText: role }).getByText('✔').waitFor();
    }
  });

  test('four documents pass the gatekeeper; the draft renders, saves into the reports folder and is offered to open', async () => {
    await precheck();
    await card('Gatekeeper verdict').getByText('Ready - all checks passed').waitFor();
    await card('Figures & reconciliation').getByText('✔', { exact: true }).first().waitFor();
    const draft = card('Draft financial statements');
    const precheckButton = main().getByRole('button', { name: 'Run pre-check & build' });

    // The first render waits for the PDF writer; meanwhile no pre-check may
    // replace its package, and a change of a role makes the package stale:
    // the late PDF is dropped.
    const writer = await holdRequests(page, '**/assets/pdfkit.mjs');
    await draft.getByRole('button', { name: 'Render draft PDF' }).click();
    await writer.seen;
    await draft.getByRole('button', { name: 'Rendering…' }).waitFor();
    assert.equal(await precheckButton.isDisabled(), true);
    await main().getByText('Pre-check and finalize are available again when the render or save ends.').waitFor();
    await main().getByLabel('Role of gl.pdf').selectOption('');
    await draft.getByText('Run the pre-check again: the documents or particulars changed').waitFor();
    await writer.release();
    const renderButton = draft.getByRole('button', { name: 'Render draft PDF' });
    await renderButton.waitFor();
    assert.equal(await renderButton.isDisabled(), true);
    assert.equal(await preview('Draft financial statements').count(), 0);
    await saveScreenshot(page, 'report-step-stale-package', draft);
    await main().getByLabel('Role of gl.pdf').selectOption('general_ledger');
    await draft.getByText('Run the pre-check again: the documents or particulars changed').waitFor();
    await precheck();
    await draft.getByText('Run the pre-check again: the documents or particulars changed').waitFor({ state: 'detached' });

    await renderButton.click();
    await preview('Draft financial statements').waitFor();
    await draft.getByRole('button', { name: 'Re-render draft' }).waitFor();
    await saveScreenshot(page, 'report-step-draft', card('Gatekeeper verdict'));
    await saveScreenshot(page, 'report-step-draft-preview', draft);

    // A changed particular makes the rendered draft's package stale too.
    const particulars = card('Firm & company particulars');
    await particulars.getByLabel('Place of signing').fill('Ipoh');
    await draft.getByText('Run the pre-check again: the documents or particulars changed').waitFor();
    assert.equal(await draft.getByRole('button', { name: 'Save & open' }).isDisabled(), true);
    await particulars.getByLabel('Place of signing').fill('');
    await precheck();
    await draft.getByRole('button', { name: 'Render draft PDF' }).click();
    await preview('Draft financial statements').waitFor();

    await draft.getByRole('button', { name: 'Save & open' }).click();
    const saved = path.join(serve.dataDir, 'reports', 'Sinar_Harapan_Trading_Sdn_Bhd-financial-statements-2025-draft.pdf');
    await draft.getByText(`Saved: ${saved}`).waitFor();
    assert.ok(isPdf(saved));
    // The loopback mode opens nothing on a desktop, and says so.
    assert.match(await draft.getByRole('alert').textContent(), NO_DESKTOP);
  });

  test('without the ledger the package is not issued, and the reasons are shown', async () => {
    await main().getByLabel('Role of gl.pdf').selectOption('');
    await main().getByRole('listitem').filter({ hasText: 'gl.pdf' }).getByText('auto: General Ledger').waitFor();
    await precheck();
    const draft = card('Draft financial statements');
    await draft.getByText('Not issued — not_issued (RED)').waitFor();
    await draft.getByText('General Ledger: General Ledger not detected in any uploaded file.').waitFor();
    assert.equal(await draft.getByRole('button', { name: 'Render draft PDF' }).count(), 0);
    await main().getByLabel('Role of gl.pdf').selectOption('general_ledger');
  });

  test('finalize opens once the ten particulars are in; a cancelled first save asks nothing more', async () => {
    const finalize = card('Finalize for auditor');
    const button = finalize.getByRole('button', { name: 'Finalize for auditor' });
    await finalize.getByText('Fill the outstanding particulars above to unlock finalize.').waitFor();
    assert.equal(await button.isDisabled(), true);
    const particulars = card('Firm & company particulars');
    for (const [label, value] of Object.entries({ ...FIRM, ...COMPANY_PARTICULARS })) await particulars.getByLabel(label).fill(value);
    assert.equal(await finalize.getByText('Fill the outstanding particulars above to unlock finalize.').count(), 0);
    assert.equal(await finalize.getByText('✓').count(), 10);

    await serve.dialogs.answer(null);
    await button.click();
    await finalize.getByRole('alert').getByText('save cancelled', { exact: true }).waitFor();
    const asked = await serve.dialogs.asked();
    assert.deepEqual(asked.map(({ kind, suggestedName }) => [kind, suggestedName]), [
      ['save_path', 'Sinar_Harapan_Trading_Sdn_Bhd-Financial-Statements-2025-final.pdf'],
    ]);
  });

  test('finalize saves the package and its workpaper through two dialogs', async () => {
    const finalize = card('Finalize for auditor');
    const packageFile = await outFile('package.pdf');
    const workpaperFile = await outFile('workpaper.pdf');
    await serve.dialogs.answer(packageFile, workpaperFile);
    await finalize.getByRole('checkbox', { name: 'Group / linked company' }).check();
    await finalize.getByRole('button', { name: 'Finalize for auditor' }).click();
    await finalize.getByText(`Workpaper: ${workpaperFile}`).waitFor();
    await finalize.getByText(`Package: ${packageFile}`).waitFor();
    assert.ok(isPdf(packageFile) && isPdf(workpaperFile));
    const asked = (await serve.dialogs.asked()).slice(1).map(({ suggestedName }) => suggestedName);
    assert.deepEqual(asked, [
      'Sinar_Harapan_Trading_Sdn_Bhd-Financial-Statements-2025-final.pdf',
      'Sinar_Harapan_Trading_Sdn_Bhd-Compliance-Assessment-2025.pdf',
    ]);
    assert.match(await finalize.getByRole('alert').textContent(), NO_DESKTOP);
    await saveScreenshot(page, 'report-step-finalized', finalize);
  });

  test('finalize after the documents changed to another year end assesses and names the workpaper for that year end', async () => {
    const texts = workingDocuments({ company: COMPANY, period: '31 March 2026' });
    await page.getByLabel('Working documents', { exact: true }).setInputFiles([
      file('tb-2026.pdf', await pdfOf(texts.tbText)),
      file('bs-2026.pdf', await pdfOf(texts.bsText)),
      file('pl-2026.pdf', await pdfOf(texts.plText)),
      file('gl-2026.pdf', await pdfOf(texts.glText)),
    ]);
    await main().getByLabel('Role of gl-2026.pdf').waitFor({ timeout: 60_000 });
    for (const name of Object.keys(documents)) await main().getByLabel(`Role of ${name}.pdf`).selectOption('');

    // No pre-check in between: finalize builds the package of the 2026
    // documents itself, and the workpaper follows it, not the one shown.
    const finalize = card('Finalize for auditor');
    const packageFile = await outFile('package-2026.pdf');
    const workpaperFile = await outFile('workpaper-2026.pdf');
    await serve.dialogs.answer(packageFile, workpaperFile);
    const assessed = page.waitForRequest(isIpc('evaluate_malaysian_compliance'));
    await finalize.getByRole('button', { name: 'Finalize for auditor' }).click();
    assert.equal((await assessed).postDataJSON().req.fye, '2026-03-31');
    await finalize.getByText(`Workpaper: ${workpaperFile}`).waitFor();
    assert.deepEqual((await serve.dialogs.asked()).slice(-2).map(({ suggestedName }) => suggestedName), [
      'Sinar_Harapan_Trading_Sdn_Bhd-Financial-Statements-2026-final.pdf',
      'Sinar_Harapan_Trading_Sdn_Bhd-Compliance-Assessment-2026.pdf',
    ]);
    await card('Gatekeeper verdict').getByText('Ready - all checks passed').waitFor();
  });

  test('step 5 reads a draft-statements PDF, assesses it and saves the assessment', async () => {
    await stepButton(/5 · SME triage/).click();
    await main().getByRole('heading', { name: 'Step 5 · SME audit-exemption triage' }).waitFor();
    const picker = page.getByLabel('Draft financial statements', { exact: true });
    await picker.setInputFiles([file('notes.txt', Buffer.from('x'))]);
    await main().getByText('Only a PDF of the draft financial statements is accepted.').waitFor();
    await picker.setInputFiles([file('locked.pdf', await lockedPdf())]);
    await main().getByRole('alert').getByText('This PDF is password-protected. Remove the password and try again.').waitFor();
    assert.equal((await loggedFailures()).at(-1), 'upload: Draft FS parse failed — locked.pdf');

    await picker.setInputFiles([file('draft-fs.pdf', await pdfOf([
      'CAHAYA BARU TRADING SDN. BHD.',
      'Registration No. 201901012345 (1234567-A)',
      'Statements for the financial year ended 31 December 2025',
      'Revenue 1,500,399.00 1,200,000.00',
      'Total assets 2,332,012.55 2,100,000.00',
      'Profit before tax 75,146.55 60,000.00',
    ].join('\n')))]);
    await sidebar().getByText('Registration number: Registration No. 201901012345 (1234567-A)').waitFor();
    assert.equal(await main().getByLabel('Company', { exact: true }).inputValue(), 'CAHAYA BARU TRADING SDN. BHD.');
    assert.equal(await main().getByLabel('FYE', { exact: true }).inputValue(), '2025-12-31');
    const prior = main().getByRole('group', { name: 'Prior year' });
    assert.equal(await prior.getByLabel('Profit before tax').inputValue(), '60,000.00');
    await main().getByRole('button', { name: 'draft-fs.pdf' }).waitFor();

    // Inputs changed while the assessment runs: its late answer is dropped.
    const assessButton = main().getByRole('button', { name: 'Run SSM exemption assessment' });
    const revenue = main().getByRole('group', { name: 'Current year' }).getByLabel('Revenue');
    const assessment = await holdCommand(page, 'evaluate_malaysian_compliance');
    await assessButton.click();
    assert.equal((await assessment.seen).postDataJSON().req.cy.revenueCents, 150039900);
    await main().getByRole('button', { name: 'Assessing…' }).waitFor();
    await revenue.fill('99,000.00');
    await assessment.release();
    await assessButton.waitFor();
    const outcome = card('Assessment outcome');
    assert.equal(await outcome.count(), 0);
    assert.equal(await sidebar().getByRole('button', { name: 'Render assessment PDF' }).count(), 0);
    await revenue.fill('1,500,399.00');

    await assessButton.click();
    await outcome.getByText('Full Statutory Audit', { exact: true }).waitFor();
    await outcome.getByText('2025 FYE').waitFor();
    await outcome.getByText('Overall: RM3,757.32').waitFor();

    await sidebar().getByRole('button', { name: 'Render assessment PDF' }).click();
    const output = card('Assessment PDF');
    await preview('SME audit-exemption assessment').waitFor();
    const saved = await outFile('assessment.pdf');
    await serve.dialogs.answer(saved);
    await output.getByRole('button', { name: 'Save & open' }).click();
    await output.getByText(`Saved: ${saved}`).waitFor();
    assert.ok(isPdf(saved));
    assert.equal((await serve.dialogs.asked()).at(-1).suggestedName, 'CAHAYA_BARU_TRADING_SDN._BHD.-sme-triage-2025.pdf');
    await saveScreenshot(page, 'sme-step-assessed', outcome);
    await saveScreenshot(page, 'sme-step-preview', output);

    // A changed figure forgets the outcome and its PDF.
    await main().getByRole('group', { name: 'Current year' }).getByLabel('Revenue').fill('99,000.00');
    assert.equal(await outcome.count(), 0);
    assert.equal(await output.count(), 0);
  });

  test('the report card exports its fixed report through the save dialog', async () => {
    const reportCard = card('Final compliance report (milestone verification)');
    const saved = await outFile('card.pdf');
    await serve.dialogs.answer(saved);
    await reportCard.getByRole('button', { name: 'Export Final Audit Report' }).click();
    await reportCard.getByText(`Saved: ${saved}`).waitFor();
    assert.ok(isPdf(saved));
    assert.equal((await serve.dialogs.asked()).at(-1).suggestedName, 'CAHAYA_MURNI_TRADING_SDN_BHD_Orvelline_Report.pdf');
  });

  test('log out leaves no particulars in the browser', async () => {
    const stored = () => page.evaluate(() => ['orvelline.report.firm', 'orvelline.report.particulars'].map((key) => localStorage.getItem(key)));
    assert.notDeepEqual(await stored(), [null, null]);
    await page.getByRole('button', { name: 'Log out' }).click();
    await page.getByRole('heading', { name: 'Welcome back' }).waitFor();
    assert.deepEqual(await stored(), [null, null]);
    assert.equal(existsSync(path.join(serve.dataDir, 'evaluations', 'sme_triage.db')), true);
  });
});
