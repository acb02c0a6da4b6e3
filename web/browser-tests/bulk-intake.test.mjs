// The bulk intake screen of the admin, the accountant and the secretary:
// firms, clients, a chosen client, a firm change, the filters and the tabs,
// against the real back end in loopback mode.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { saveScreenshot, signInAs } from './harness.mjs';
import { PASSWORDS, startIntakeSession } from './intake-session.mjs';

describe('bulk intake screen against the back end', () => {
  let session;
  let serve;
  let page;
  let ids;
  let region;
  let sentOf;
  let intakeClients;
  let intakeClient;
  let openIntake;

  before(async () => {
    session = await startIntakeSession();
    ({ serve, page, ids, region, sentOf, intakeClients, intakeClient, openIntake } = session);
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  // The same screen for the three roles; only the note, the firms' command,
  // the filter and the situation panel differ.
  const ROLES = [
    {
      username: 'admin',
      firmsCommand: 'auth_list_firms',
      note: 'Admin uploads for any firm, all document categories.',
      filter: null,
      situation: true,
    },
    {
      username: 'accountant',
      firmsCommand: 'auth_user_firms',
      note: 'Accountant uploads financial docs: statements, ledgers, tax filings (financials / tax / payroll).',
      filter: 'Ready for audit',
      situation: true,
    },
    {
      username: 'secretary',
      firmsCommand: 'auth_user_firms',
      note: 'Secretary uploads governance docs: resolutions, registers, filings (governance).',
      filter: 'Ready for filing',
      situation: false,
    },
  ];

  for (const role of ROLES) {
    test(`${role.username}: firms, clients, a chosen client, a firm change and the filter`, async () => {
      await openIntake(role.username);
      assert.equal(
        await page.getByRole('heading', { name: /^Upload documents · / }).textContent(),
        'Upload documents · Trial Audit Firm',
      );
      await page.getByText(role.note, { exact: true }).waitFor();
      assert.equal(sentOf(role.firmsCommand).length > 0, true);
      await intakeClient('Alpha Sdn Bhd').getByText('Sdn Bhd · FYE 2025-12-31', { exact: true }).waitFor();
      // Name, status badge and the line of entity type and year end.
      assert.deepEqual(await intakeClients().allTextContents(), [
        'Alpha Sdn BhdActiveSdn Bhd · FYE 2025-12-31',
        'Beta TradingIncompleteSole Proprietorship · FYE 2025-06-30',
      ]);
      await region('Required checklist').getByText('Select a client to see the required checklist.', { exact: true }).waitFor();
      await region('Last upload session').getByText('Upload documents to see results here.', { exact: true }).waitFor();
      await saveScreenshot(page, `bulk-intake-${role.username}-opened`, page.getByRole('heading', { name: /^Upload documents · / }));

      // Choosing a client empties the new-client name.
      const newName = page.getByLabel('…or new client name (auto-create)');
      await newName.fill('Typed Name');
      await intakeClient('Beta Trading').click();
      assert.equal(await newName.inputValue(), '');
      await region('Required checklist · Beta Trading').waitFor();
      if (role.situation) await page.getByRole('heading', { name: 'Company situation · Beta Trading' }).waitFor();
      else assert.equal(await page.getByRole('heading', { name: /^Company situation/ }).count(), 0);

      // Another firm: its clients, nothing chosen.
      await page.getByRole('region', { name: /^Upload documents · / }).getByLabel('Firm', { exact: true }).selectOption({ label: 'Example Advisory Sdn Bhd' });
      await intakeClient('Gamma Electrical Engineering').waitFor();
      assert.deepEqual(sentOf('eng_list_clients').at(-1), { firmId: ids['Example Advisory Sdn Bhd'] });
      await region('Required checklist').getByText('Select a client to see the required checklist.', { exact: true }).waitFor();
      assert.equal(
        await page.getByRole('heading', { name: /^Upload documents · / }).textContent(),
        'Upload documents · Example Advisory Sdn Bhd',
      );

      if (role.filter) {
        await page.getByRole('switch', { name: role.filter }).check();
        if (role.username === 'accountant') {
          await intakeClient('Gamma Electrical Engineering').waitFor();
          assert.equal(await intakeClient('Delta Green Sdn Bhd').count(), 0);
        }
      }
      await page.getByRole('button', { name: 'Log out' }).click();
    });
  }

  test('tabs intake → preview → intake ask for the firms again', async () => {
    await signInAs(page, serve, 'accountant', PASSWORDS.user);
    await page.getByRole('tab', { name: 'Bulk intake' }).click();
    await page.getByRole('heading', { name: 'Upload documents · Trial Audit Firm' }).waitFor();
    const before = sentOf('auth_user_firms').length;
    await page.getByRole('tab', { name: 'Preview dashboard' }).click();
    await page.getByRole('heading', { name: 'Accountant · Preview Dashboard' }).waitFor();
    await page.getByRole('heading', { name: 'Clients · Trial Audit Firm' }).waitFor();
    await saveScreenshot(page, 'preview-dashboard-opened');
    await page.getByRole('tab', { name: 'Bulk intake' }).click();
    await page.getByRole('heading', { name: 'Upload documents · Trial Audit Firm' }).waitFor();
    await intakeClient('Alpha Sdn Bhd').waitFor();
    assert.equal(sentOf('auth_user_firms').length, before + 1);
    assert.deepEqual(sentOf('auth_user_firms').at(-1), { userId: ids.accountant });
  });
});
