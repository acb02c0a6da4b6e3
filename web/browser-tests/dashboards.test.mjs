// The dashboards of the five demo roles, the header's view button and the
// working area's sidebar, the live clock and the help drawer, against the
// real back end in loopback mode.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { asAdmin, saveScreenshot, signIn, signInAs, startSeededPage } from './harness.mjs';

const ADMIN_PASSWORD = 'Admin-pass-1';
const USER_PASSWORD = 'User-pass-1';

const ROLES = [
  {
    username: 'admin',
    title: 'Admin · Firm, user & audit control',
    welcome: null,
    tabs: [],
    viewButton: 'Working area',
    yourRole: 'Admin — manage firms, users, roles and the audit trail; seed demo data.',
  },
  {
    username: 'accountant',
    title: 'Accountant dashboard',
    welcome: 'Welcome back, Demo Accountant · Trial Audit Firm',
    tabs: ['Preview dashboard', 'Bulk intake', 'Clients & documents'],
    firstScreen: 'Accountant · Preview Dashboard',
    viewButton: 'Working area',
    yourRole: 'Accountant — upload documents, review the company situation, confirm compliance and release to the auditor.',
  },
  {
    username: 'auditor',
    title: 'Auditor dashboard',
    welcome: 'Welcome back, Demo Auditor · Trial Audit Firm',
    tabs: [],
    viewButton: 'Working area',
    yourRole: 'Auditor — review released clients, verify ledgers and sign off digitally.',
  },
  {
    username: 'secretary',
    title: 'Secretary dashboard',
    welcome: 'Welcome back, Demo Secretary · Trial Audit Firm',
    tabs: ['Filings & governance', 'Bulk intake'],
    firstScreen: 'Secretary · filings & governance',
    viewButton: null,
    yourRole: 'Secretary — file statutory returns, maintain governance registers and track deadlines.',
  },
  {
    username: 'client',
    title: 'Client dashboard',
    welcome: 'Welcome back, Gamma Electrical Engineering · Example Advisory Sdn Bhd',
    tabs: [],
    viewButton: null,
    yourRole: 'Client — view compliance status, upload missing documents and receive confirmations.',
  },
];

const HELP_SECTIONS = [
  'Getting started',
  'Dashboards by role',
  'Upload documents & company situation',
  'Preview dashboard & release',
  'Filings & governance',
  'Client portal',
  'Admin & audit trail',
  'Working area (audit wizard)',
  'Malaysian law quick reference',
  'Where data lives',
  'Support & error log',
];

describe('role dashboards against the back end', () => {
  let session;
  let serve;
  let page;

  before(async () => {
    session = await startSeededPage({ admin: ADMIN_PASSWORD, user: USER_PASSWORD });
    ({ serve, page } = session);
    await asAdmin(serve, ADMIN_PASSWORD, async () => {
      const created = await serve.ipc('auth_create_user', {
        req: { username: 'nofirm', password: USER_PASSWORD, displayName: 'Freelance Auditor', email: null, role: 'auditor', firmId: null },
      });
      assert.equal(created.status, 200, JSON.stringify(created.body));
    });
  });

  afterEach(() => session.assertNoPageProblems());
  after(() => session?.stop());

  const header = () => page.getByRole('banner');
  // The dashboard's own tabs, not those a screen inside it may hold.
  const dashboardTabs = () => page.getByRole('tablist').first().getByRole('tab');
  const dashboardPanel = () => page.getByRole('tabpanel').first();
  const helpDialog = () => page.getByRole('dialog', { name: 'Orvelline — Help & User Guide' });
  const focusedName = () =>
    page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent);

  test('each role sees its title, welcome line, tabs, view button and role help', async () => {
    for (const role of ROLES) {
      await signInAs(page, serve, role.username, role.username === 'admin' ? ADMIN_PASSWORD : USER_PASSWORD);
      await page.getByRole('heading', { level: 1, name: role.title, exact: true }).waitFor();
      if (role.welcome) assert.equal(await page.getByTestId('welcome').textContent(), role.welcome);

      assert.deepEqual(await dashboardTabs().allTextContents(), role.tabs, role.username);
      if (role.tabs.length) {
        assert.deepEqual(await dashboardTabs().and(page.getByRole('tab', { selected: true })).allTextContents(), [role.tabs[0]]);
        if (role.firstScreen) {
          await dashboardPanel().getByRole('heading', { name: role.firstScreen, exact: true }).waitFor();
        } else {
          // A screen not part of this build leaves its panel empty.
          assert.equal(await dashboardPanel().innerHTML(), '');
        }
      }

      const viewButtons = header().getByRole('button', { name: /^(Working area|Dashboard)$/ });
      assert.deepEqual(await viewButtons.allTextContents(), role.viewButton ? [role.viewButton] : [], role.username);

      await saveScreenshot(page, `dashboard-${role.username}`);

      await header().getByRole('button', { name: 'Open help and user guide' }).click();
      await helpDialog().getByTestId('your-role').getByText(role.yourRole, { exact: true }).waitFor();
      await page.keyboard.press('Escape');
      await helpDialog().waitFor({ state: 'detached' });
      await header().getByRole('button', { name: 'Log out' }).click();
    }
  });

  test('tabs select by click and by arrow keys, and only the chosen one is selected', async () => {
    await signInAs(page, serve, 'secretary', USER_PASSWORD);
    const selected = () => dashboardTabs().and(page.getByRole('tab', { selected: true }));
    await page.getByRole('tab', { name: 'Bulk intake' }).click();
    assert.deepEqual(await selected().allTextContents(), ['Bulk intake']);
    await page.keyboard.press('ArrowRight');
    assert.deepEqual(await selected().allTextContents(), ['Filings & governance']);
    assert.equal(await focusedName(), 'Filings & governance');
  });

  test('a user without a home firm is welcomed without a firm part', async () => {
    await signInAs(page, serve, 'nofirm', USER_PASSWORD);
    await page.getByRole('heading', { level: 1, name: 'Auditor dashboard' }).waitFor();
    assert.equal(await page.getByTestId('welcome').textContent(), 'Welcome back, Freelance Auditor');
    assert.equal(await page.getByTestId('welcome').locator('strong').textContent(), 'Freelance Auditor');
  });

  test('the working area holds the sidebar with the diagnostics, and Dashboard goes back', async () => {
    await page.goto(serve.url);
    await page.evaluate(() => {
      localStorage.setItem('orvelline.errorlog', JSON.stringify([
        { level: 'error', source: 'admin', message: 'one', ts: '2026-01-15T00:30:00.000Z' },
        { level: 'info', source: 'export', message: 'two', ts: '2026-01-15T00:31:00.000Z' },
      ]));
    });
    // The counts are read when the page starts.
    await page.reload();
    await signInAs(page, serve, 'auditor', USER_PASSWORD);
    await header().getByRole('button', { name: 'Working area' }).click();
    const sidebar = page.getByRole('complementary', { name: 'Working area sidebar' });
    await sidebar.getByText('Orvelline Modular', { exact: true }).waitFor();
    await sidebar.getByText('2 logged · 1 errors', { exact: true }).waitFor();
    await page.getByRole('main', { name: 'Working area' }).getByRole('heading', { name: '1 · Ingest' }).waitFor();
    await saveScreenshot(page, 'workspace');

    await sidebar.getByRole('button', { name: 'Clear' }).click();
    await sidebar.getByText('0 logged · 0 errors', { exact: true }).waitFor();
    await header().getByRole('button', { name: 'Dashboard' }).click();
    await page.getByRole('heading', { level: 1, name: 'Auditor dashboard' }).waitFor();
    // The counts are the shell's: they survive the trip to the dashboard.
    await header().getByRole('button', { name: 'Working area' }).click();
    await sidebar.getByText('0 logged · 0 errors', { exact: true }).waitFor();
  });

  test('help opens on Getting started, keeps focus inside, closes by Escape and gives focus back', async () => {
    await signInAs(page, serve, 'accountant', USER_PASSWORD);
    const helpButton = header().getByRole('button', { name: 'Open help and user guide' });
    await helpButton.click();
    const dialog = helpDialog();
    await dialog.waitFor();
    assert.equal(await focusedName(), 'Close help');
    const sections = dialog.getByRole('navigation', { name: 'Help sections' }).getByRole('button');
    assert.deepEqual(await sections.allTextContents(), HELP_SECTIONS);
    assert.equal(await dialog.locator('[aria-current="true"]').textContent(), 'Getting started');
    await dialog.getByRole('heading', { name: 'Getting started' }).waitFor();
    await saveScreenshot(page, 'help-getting-started');

    // Tab goes round inside the dialog, both ways.
    for (let i = 0; i < HELP_SECTIONS.length + 3; i += 1) {
      await page.keyboard.press('Tab');
      assert.ok(await dialog.evaluate((d) => d.contains(document.activeElement)), `Tab ${i + 1} left the dialog`);
    }
    await dialog.getByRole('button', { name: 'Close help' }).focus();
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focusedName(), 'Support & error log');

    await sections.getByText('Malaysian law quick reference', { exact: true }).click();
    await dialog.getByText(
      'Income Tax Act 1967 — Form C within 7 months of FYE; 17% on the first RM150k band for small companies, 24% above.',
      { exact: true },
    ).waitFor();
    await sections.getByText('Where data lives', { exact: true }).click();
    await dialog.getByText(/^SQLite database: \$XDG_DATA_HOME\/orvelline_modular\/auth\/auth\.db/).waitFor();
    assert.equal(await dialog.getByText(/LOCALAPPDATA|\\/).count(), 0);
    await saveScreenshot(page, 'help-where-data-lives');

    // A press inside does not close it; Escape does, and focus returns to Help.
    await dialog.getByText('User guide', { exact: true }).click();
    assert.ok(await dialog.isVisible());
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await focusedName(), 'Open help and user guide');

    // It opens on Getting started again.
    await helpButton.click();
    assert.equal(await dialog.locator('[aria-current="true"]').textContent(), 'Getting started');
    await page.keyboard.press('Escape');
  });

  // Last: the context keeps the installed clock.
  test('the clock shows en-MY date and time and moves every 1000 ms', async () => {
    const start = new Date('2026-01-15T08:30:00+08:00').getTime();
    await page.clock.install({ time: start });
    await page.goto(serve.url);
    const paused = start + 10_000;
    await page.clock.pauseAt(paused);
    // Signed in on this document: the paused clock stays as it is.
    await signIn(page, 'accountant', USER_PASSWORD);
    await page.getByRole('heading', { level: 1, name: 'Accountant dashboard' }).waitFor();
    const clock = page.getByTestId('clock');
    const enMY = (time) => page.evaluate((t) => new Date(t).toLocaleString('en-MY'), time);

    assert.equal(await clock.textContent(), await enMY(paused));
    assert.equal(await enMY(paused), '15/01/2026, 8:30:10 am');
    await page.clock.runFor(999);
    assert.equal(await clock.textContent(), await enMY(paused));
    await page.clock.runFor(1);
    await clock.getByText(await enMY(paused + 1000), { exact: true }).waitFor();
    await page.clock.runFor(1000);
    await clock.getByText('15/01/2026, 8:30:12 am', { exact: true }).waitFor();
    await page.clock.resume();
  });
});
