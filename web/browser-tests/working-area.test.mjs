// The working area's steps 1 to 3 against the real back end: files read in the
// page, the client profile, validation by the back end, quick fixes, saving
// into the ledger file and freezing it. The tests run in order on one back
// end and one signed-in accountant.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { holdCommand, isIpc, recordCommands, saveScreenshot, signIn, signInAs, startSeededPage } from './harness.mjs';
import { file, lockedPdf, scannedPdf, textPdf, workbook } from './ledger-files.mjs';

const USER_PASSWORD = 'User-pass-1';
const vectors = JSON.parse(readFileSync(new URL('../../tests/vectors/shared_rules.json', import.meta.url), 'utf8'));
const blocked = vectors.batch_findings.rows.find(({ name }) => name.startsWith('criticals'));

const LEDGER_HEADER = ['Invoice No', 'Voucher Ref', 'Invoice Date', 'Entry Date', 'Amount', 'Tax Code', 'LHDN UUID', 'SST No', 'COA', 'Narration'];
const ledgerRow = (r) => [r.invoice_num, r.voucher_ref, r.invoice_date, r.entry_date, r.amount_cents / 100, r.tax_code,
  r.lhdn_uuid ?? '', r.sst_registration ?? '', r.coa_account_code, r.narration];
// The page trims text cells as it reads them.
const asRead = (r) => Object.fromEntries(Object.entries(r).map(([k, v]) => [k, typeof v === 'string' ? v.trim() : v]));
const ringgit = (cents) => (cents / 100).toFixed(2);

describe('working area against the back end', () => {
  let session;
  let serve;
  let page;
  let commands;

  before(async () => {
    session = await startSeededPage({ admin: 'Admin-pass-1', user: USER_PASSWORD });
    ({ serve, page } = session);
    commands = recordCommands(page);
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  const main = () => page.getByRole('main', { name: 'Working area' });
  const sidebar = () => page.getByRole('complementary', { name: 'Working area sidebar' });
  const stepButton = (label) => page.getByRole('navigation', { name: 'Wizard steps' }).getByRole('button', { name: label });
  const pick = (files) => page.getByLabel('Ledger files').setInputFiles(files);
  const storedLog = () => page.evaluate(() => JSON.parse(localStorage.getItem('orvelline.errorlog') ?? '[]'));
  const ledgerFile = (name) => path.join(serve.dataDir, 'ledgers', name);
  const ledgerRows = (name) => JSON.parse(execFileSync('sqlite3', ['-json', ledgerFile(name),
    'SELECT invoice_num, voucher_ref, narration, amount_cents FROM transactions_ledger ORDER BY id']).toString() || '[]');

  async function openWorkingArea() {
    await signInAs(page, serve, 'accountant', USER_PASSWORD);
    await page.getByRole('button', { name: 'Working area' }).click();
    await main().getByRole('heading', { name: '1 · Ingest' }).waitFor();
  }

  // Types a profile into step 2 and checks compliance; answers what the page
  // sent for validation and what the back end answered.
  async function checkCompliance(fields, { timeout } = {}) {
    for (const [label, value] of Object.entries(fields)) {
      if (label === 'Entity type') await main().getByLabel(label).selectOption(value);
      else await main().getByLabel(label).fill(value);
    }
    const request = page.waitForRequest(isIpc('validate_malaysian_batch'), { timeout });
    const response = page.waitForResponse(isIpc('validate_malaysian_batch'), { timeout });
    await sidebar().getByRole('button', { name: 'Check compliance →' }).click({ timeout });
    await main().getByRole('heading', { name: 'Step 3 · Review & fix findings' }).waitFor({ timeout });
    return { sent: (await request).postDataJSON(), answer: await (await response).json() };
  }

  // Runs an action that revalidates; answers the records sent.
  async function revalidating(action) {
    const request = page.waitForRequest(isIpc('validate_malaysian_batch'));
    const response = page.waitForResponse(isIpc('validate_malaysian_batch'));
    await action();
    const sent = (await request).postDataJSON();
    await response;
    await page.getByRole('button', { name: 'Revalidate All' }).waitFor();
    return sent.records;
  }

  test('step 1 reads spreadsheets and PDFs only, lists a failed file, logs it and reads the rest', async () => {
    await openWorkingArea();
    await page.evaluate(() => localStorage.removeItem('orvelline.errorlog'));
    assert.equal(await stepButton(/2 · Client details/).getAttribute('aria-disabled'), 'true');

    await pick([file('minutes.docx', Buffer.from('PK not a ledger'))]);
    await pick([
      file('minutes.docx', Buffer.from('PK not a ledger')),
      file('ledger.xlsx', workbook([['XYZ SDN BHD'], ['General Ledger'], [], ['Date', 'Invoice No', 'Amount', 'Description'],
        ['12/01/2026', 'INV-001', '1,500.00', 'Rent from the spreadsheet'], ['13/01/2026', 'INV-002', 250, 'Water']])),
    ]);
    await main().getByText('1 file', { exact: true }).waitFor();
    await main().getByText('2 rows ready').waitFor();
    assert.equal(await main().getByText('minutes.docx').count(), 0);

    await pick([
      file('scan.pdf', await scannedPdf()),
      file('locked.pdf', await lockedPdf()),
      file('gl.pdf', await textPdf([
        ['ABC TRADING SDN BHD   Page 1', '14/01/2026 INV-001 Rent from the PDF 1,500.00', 'Balance brought forward'],
        ['15/01/2026 Office rent RM2,000.00'],
      ])),
    ]);
    await main().getByText('4 files', { exact: true }).waitFor();
    const entry = (name) => main().getByRole('listitem').filter({ hasText: name });
    await entry('scan.pdf').getByText('No selectable text found in this PDF (it may be a scanned image).').waitFor();
    await entry('locked.pdf').getByText('This PDF is password-protected. Remove the password and try again.').waitFor();
    await entry('gl.pdf').getByText('2 rows parsed').waitFor();
    await entry('gl.pdf').getByText('2 lines not recognised').waitFor();
    await main().getByText('3 rows ready').waitFor();
    await main().getByText('1 duplicate invoice removed').waitFor();
    await sidebar().getByText('✦ Detected: XYZ SDN BHD').waitFor();

    const logged = (await storedLog()).map(({ level, source, message }) => ({ level, source, message }));
    assert.deepEqual(logged, [
      { level: 'error', source: 'upload', message: 'Ingest failed — scan.pdf' },
      { level: 'error', source: 'upload', message: 'Ingest failed — locked.pdf' },
    ]);
    await saveScreenshot(page, 'working-area-ingest');
  });

  test('step 2 refuses a day the calendar does not have', async () => {
    await sidebar().getByRole('button', { name: 'Continue →' }).click();
    await main().getByRole('heading', { name: '2 · Client details' }).waitFor();
    const fye = main().getByLabel('Financial year end');
    assert.equal(await fye.inputValue(), '31/01/2026');
    assert.equal(await main().getByLabel('Company name').inputValue(), 'XYZ SDN BHD');
    await fye.fill('31/02/2026');
    await main().getByText('Enter a valid date, e.g. 31/03/2026').waitFor();
    assert.equal(await sidebar().getByRole('button', { name: 'Check compliance →' }).isDisabled(), true);
    await sidebar().getByText('Company name and financial year end are required.').waitFor();
    await saveScreenshot(page, 'working-area-details');
    await fye.fill('28/02/2026');
    assert.equal(await main().getByText('Enter a valid date, e.g. 31/03/2026').count(), 0);
    assert.equal(await sidebar().getByRole('button', { name: 'Check compliance →' }).isEnabled(), true);
  });

  test('the first file of a shared invoice wins, and turnover left at 0 is to be confirmed', async () => {
    const { sent } = await checkCompliance({ 'Employee count': '4', 'Total assets (RM)': '10,000.00' });
    assert.deepEqual(sent.records.map(({ invoice_num, narration }) => [invoice_num, narration]), [
      ['INV-001', 'Rent from the spreadsheet'], ['INV-002', 'Water'], ['UNREF-1', 'Office rent'],
    ]);
    await main().getByText('Please confirm: Annual turnover is entered as 0 and used as-is in the exemption test.', { exact: false }).waitFor();
  });

  test('step 3 shows the back end\'s findings for the shared vectors', async () => {
    await sidebar().getByRole('button', { name: '← Back to client details' }).click();
    await sidebar().getByRole('button', { name: '← Back to file' }).click();
    await main().getByRole('heading', { name: '1 · Ingest' }).waitFor();
    assert.equal(await main().getByRole('region', { name: 'Files read' }).count(), 0, 'step 1 starts empty when opened again');
    await pick([file('teguh.xlsx', workbook([LEDGER_HEADER, ...blocked.records.map(ledgerRow)]))]);
    await main().getByText('2 rows ready').waitFor();
    await sidebar().getByRole('button', { name: 'Continue →' }).click();

    const { profile } = blocked;
    const { sent, answer } = await checkCompliance({
      'Company name': profile.company_name,
      'Entity type': profile.entity_type,
      'Financial year end': '31/12/2025',
      'Employee count': String(profile.employee_count),
      'Annual turnover (RM)': ringgit(profile.annual_turnover_cents),
      'Total assets (RM)': ringgit(profile.total_assets_cents),
    });
    assert.deepEqual(sent.profile, { ...profile, unavailable: [] });
    assert.deepEqual(sent.records, blocked.records.map(asRead));
    assert.deepEqual(answer.preview.missing_fields, blocked.findings);
    assert.equal(answer.preview.can_proceed, blocked.can_proceed);

    await main().getByRole('status').getByText(blocked.banner).waitFor();
    const companyLevel = main().getByRole('region', { name: 'Company-level findings' });
    await companyLevel.getByText(blocked.findings[0].compliance_reason, { exact: false }).waitFor();
    const counters = sidebar().locator('dl');
    assert.equal(await counters.getByText('Critical', { exact: true }).locator('xpath=..').locator('dd').textContent(), '5');
    assert.equal(await counters.getByText('Warnings', { exact: true }).locator('xpath=..').locator('dd').textContent(), '1');
    const countdown = main().getByText(/^Filing countdown: \d+ days (left|overdue)$/);
    const days = answer.deadlines.days_remaining;
    assert.equal(await countdown.textContent(), `Filing countdown: ${days >= 0 ? `${days} days left` : `${-days} days overdue`}`);
    await main().getByText(`SSM due ${answer.deadlines.ssm_due_date}`).waitFor();
    await saveScreenshot(page, 'working-area-review');
  });

  test('two fixes are both kept and saved into the ledger', async () => {
    const narration = main().getByLabel('Narration, row 2');
    await narration.fill('Office supplies');
    const first = await revalidating(() => narration.press('Enter'));
    assert.equal(first[1].narration, 'Office supplies');

    // Fix, then save at once: the save waits for the fix's validation and
    // writes the fixed rows. A value typed in row 2 meanwhile is not part of
    // them: it stays in its field after the answer, for its own fix.
    await main().getByLabel('Voucher Ref, row 1').fill('PV-77');
    const validation = await holdCommand(page, 'validate_malaysian_batch');
    await main().getByRole('button', { name: 'Fix row 1' }).click();
    const second = (await validation.seen).postDataJSON().records;
    assert.deepEqual(second.map(({ voucher_ref, narration: text }) => [voucher_ref, text]), [['PV-77', ''], ['PV-9', 'Office supplies']]);
    await narration.fill('Office supplies (Q4)');
    const from = commands.length;
    await sidebar().getByRole('button', { name: 'Save to ledger' }).click();
    const waiting = sidebar().getByRole('button', { name: 'Waiting for validation…' });
    assert.equal(await waiting.isDisabled(), true);
    await sidebar().getByText('The save waits for the running validation, then writes the validated rows.').waitFor();
    assert.deepEqual(commands.slice(from).map(({ cmd }) => cmd), []);
    const saved = page.waitForRequest(isIpc('save_validated_batch'));
    await validation.release();
    await sidebar().getByText(/^Saved 2 rows \+ \d+ findings in \d+ ms\.$/).waitFor();
    assert.equal((await saved).postDataJSON().year, '2025');
    assert.deepEqual((await saved).postDataJSON().records.map(({ voucher_ref }) => voucher_ref), ['PV-77', 'PV-9']);
    assert.deepEqual(ledgerRows('Teguh_Sdn_Bhd_2025.db').map(({ voucher_ref, narration: text }) => [voucher_ref, text]),
      [['PV-77', ''], ['PV-9', 'Office supplies']]);
    assert.equal(await narration.inputValue(), 'Office supplies (Q4)');
    assert.equal(await main().getByLabel('Voucher Ref, row 1').inputValue(), 'PV-77');
    await saveScreenshot(page, 'working-area-typed-kept', main().getByRole('region', { name: 'Ledger rows' }));
    const third = await revalidating(() => main().getByRole('button', { name: 'Fix row 2' }).click());
    assert.deepEqual(third.map(({ voucher_ref, narration: text }) => [voucher_ref, text]), [['PV-77', ''], ['PV-9', 'Office supplies (Q4)']]);
    assert.equal(await narration.inputValue(), 'Office supplies (Q4)');

    // A fix whose validation fails: the grid shows rows no save may write
    // until a validation of them succeeds.
    await main().getByLabel('Narration, row 1').fill('Fee');
    const failing = await holdCommand(page, 'validate_malaysian_batch');
    await main().getByRole('button', { name: 'Fix row 1' }).click();
    await failing.seen;
    await failing.fail('sqlite error: database is locked');
    await main().getByRole('alert').getByText('Bridge error: sqlite error: database is locked', { exact: true }).waitFor();
    const beforeRefusal = commands.length;
    await sidebar().getByRole('button', { name: 'Save to ledger' }).click();
    await sidebar().getByRole('alert').getByText(
      'Save refused: the rows shown are not validated — Bridge error: sqlite error: database is locked',
      { exact: true }).waitFor();
    assert.deepEqual(commands.slice(beforeRefusal).map(({ cmd }) => cmd), []);
    await saveScreenshot(page, 'working-area-save-refused', sidebar().getByRole('alert'));
    const revalidated = await revalidating(() => page.getByRole('button', { name: 'Revalidate All' }).click());
    assert.equal(revalidated[0].narration, 'Fee');
    assert.equal(await page.getByRole('alert').count(), 0);
  });

  test('a pushed row ignores Enter, 1 and 2 until the edits are reset', async () => {
    await main().getByRole('button', { name: 'Push to client, row 1' }).click();
    const row = main().getByRole('row').filter({ has: page.getByLabel('Voucher Ref, row 1') });
    await row.getByText('Pushed', { exact: true }).waitFor();
    assert.equal(await sidebar().getByText('Pushed to client').locator('xpath=..').locator('dd').textContent(), '1');

    const voucher = main().getByLabel('Voucher Ref, row 1');
    await voucher.press('End');
    await page.keyboard.type('X');
    assert.equal(await voucher.inputValue(), 'PV-77');
    const records = await revalidating(async () => {
      await voucher.press('Enter');
      await main().getByRole('button', { name: 'Fix row 1' }).focus();
      await page.keyboard.press('1');
      await page.keyboard.press('2');
      await page.getByRole('button', { name: 'Revalidate All' }).click();
    });
    assert.equal(records[0].voucher_ref, 'PV-77');
    await row.getByText('Pushed', { exact: true }).waitFor();

    await page.getByRole('button', { name: 'Reset edits' }).click();
    await main().getByRole('button', { name: 'Push to client, row 1' }).waitFor();
    await main().getByLabel('Voucher Ref, row 1').fill('PV-78');
    assert.equal(await main().getByLabel('Voucher Ref, row 1').inputValue(), 'PV-78');
  });

  test('freezing twice freezes, then unfreezes the ledger', async () => {
    const from = commands.length;
    await sidebar().getByRole('button', { name: 'Freeze ledger' }).click();
    await sidebar().getByText(`Ledger frozen: ${ledgerFile('Teguh_Sdn_Bhd_2025.db')}`).waitFor();
    await sidebar().getByText('✔ Fiscal year closed — ledger is read-only for auditor review.').waitFor();
    assert.equal(await sidebar().getByRole('button', { name: 'Frozen' }).isDisabled(), true);
    await saveScreenshot(page, 'working-area-frozen');
    await sidebar().getByRole('button', { name: 'Unfreeze' }).click();
    await sidebar().getByText(`Ledger unfrozen: ${ledgerFile('Teguh_Sdn_Bhd_2025.db')}`).waitFor();
    const sent = commands.slice(from).filter(({ cmd }) => cmd === 'freeze_fiscal_ledger').map(({ args }) => args);
    assert.deepEqual(sent, [
      { company: 'Teguh Sdn Bhd', year: '2025', frozen: true },
      { company: 'Teguh Sdn Bhd', year: '2025', frozen: false },
    ]);
    await sidebar().getByRole('button', { name: 'Save to ledger' }).waitFor();
  });

  test('credit notes are named before saving and the ledger is left as it was', async () => {
    await sidebar().getByRole('button', { name: '← Back to client details' }).click();
    await sidebar().getByRole('button', { name: '← Back to file' }).click();
    const rows = [['Invoice No', 'Voucher', 'COA', 'Narration', 'Amount', 'Date']];
    for (let i = 1; i <= 8; i += 1) {
      const credit = i === 3 || i === 7;
      rows.push([credit ? `CN-00${i === 3 ? 1 : 2}` : `INV-10${i}`, `PV-${i}`, '4000', 'Sale', credit ? -200 : 100, '02/01/2025']);
    }
    await pick([file('credits.csv', Buffer.from(rows.map((row) => row.join(',')).join('\n')), 'text/csv')]);
    await main().getByText('8 rows ready').waitFor();
    await sidebar().getByRole('button', { name: 'Continue →' }).click();
    await checkCompliance({ 'Company name': 'Teguh Sdn Bhd', 'Financial year end': '31/12/2025' });

    const before = ledgerRows('Teguh_Sdn_Bhd_2025.db');
    const from = commands.length;
    await sidebar().getByRole('button', { name: 'Save to ledger' }).click();
    await sidebar().getByRole('alert').getByText(
      'Persist error: the ledger takes no negative amounts — rows 3 (CN-001), 7 (CN-002).', { exact: true }).waitFor();
    assert.deepEqual(commands.slice(from).map(({ cmd }) => cmd), []);
    assert.deepEqual(ledgerRows('Teguh_Sdn_Bhd_2025.db'), before);
    await saveScreenshot(page, 'working-area-credit-notes');
  });

  test('a batch of 20,000 rows draws only what shows and keeps the cursor in view', async () => {
    await sidebar().getByRole('button', { name: '← Back to client details' }).click();
    await sidebar().getByRole('button', { name: '← Back to file' }).click();
    const rows = [['Invoice No', 'Voucher', 'COA', 'Narration', 'Amount', 'Date']];
    for (let i = 1; i <= 20_000; i += 1) rows.push([`INV-${i}`, `PV-${i}`, '4000', 'Sale', 100, '02/01/2025']);
    await pick([file('large.xlsx', workbook(rows))]);
    await main().getByText('20000 rows ready').waitFor({ timeout: 180_000 });
    await sidebar().getByRole('button', { name: 'Continue →' }).click();
    // 20,000 rows take a while to send and check on a busy machine.
    await checkCompliance({ 'Company name': 'Large Sdn Bhd', 'Financial year end': '31/12/2025' }, { timeout: 180_000 });
    await main().getByRole('status').getByText('Ready to proceed — no critical findings.').waitFor({ timeout: 180_000 });

    const grid = main().getByRole('region', { name: 'Ledger rows' });
    assert.ok(await grid.getByRole('row').count() < 80);
    await grid.getByLabel('Voucher Ref, row 1', { exact: true }).focus();
    for (let i = 0; i < 40; i += 1) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');
    const focused = grid.getByLabel('COA, row 41', { exact: true });
    assert.equal(await focused.evaluate((element) => element === document.activeElement), true);
    const view = await grid.boundingBox();
    const cell = await focused.boundingBox();
    assert.ok(cell.y >= view.y && cell.y + cell.height <= view.y + view.height, 'the cursor is scrolled into view');
    await saveScreenshot(page, 'working-area-large-batch');
  });

  test('log out empties the working area for the next user', async () => {
    await page.getByRole('button', { name: 'Log out' }).click();
    await page.getByRole('heading', { name: 'Welcome back' }).waitFor();
    await signIn(page, 'auditor', USER_PASSWORD);
    await page.getByRole('button', { name: 'Working area' }).click();
    await main().getByRole('heading', { name: '1 · Ingest' }).waitFor();
    assert.equal(await main().getByRole('region', { name: 'Files read' }).count(), 0);
    for (const label of [/2 · Client details/, /3 · Review/, /4 · Report/, /5 · SME triage/]) {
      assert.equal(await stepButton(label).getAttribute('aria-disabled'), 'true');
    }
    await sidebar().getByText('Upload at least one file with rows to continue.').waitFor();
  });
});
