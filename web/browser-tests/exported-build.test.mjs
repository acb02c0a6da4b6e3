// The built page opened from disk, as the exported web build is: it loads, and
// without a back end it refuses to sign in or seed.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { launchBrowser } from './harness.mjs';

const distDir = process.env.ORVELLINE_WEB_DIST
  ?? path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'dist');

let browser;
let page;
const pageErrors = [];

before(async () => {
  assert.ok(existsSync(path.join(distDir, 'index.html')), `no built page in ${distDir}: run npm run build`);
  browser = await launchBrowser();
  page = await browser.context.newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(pathToFileURL(path.join(distDir, 'index.html')).href);
  await page.getByRole('heading', { name: 'Welcome back' }).waitFor();
});

after(async () => {
  await browser?.close();
});

test('the page loads from disk with its title, logo and styles', async () => {
  assert.equal(await page.title(), 'Orvelline Modular');
  const logoLoaded = await page.locator('img[alt="Orvelline"]').first()
    .evaluate((img) => img.complete && img.naturalWidth > 0);
  assert.ok(logoLoaded, 'the logo did not load');
  const buttonColour = await page.getByRole('button', { name: 'Sign in' })
    .evaluate((button) => getComputedStyle(button).backgroundColor);
  assert.equal(buttonColour, 'rgb(0, 82, 204)');
  assert.deepEqual(pageErrors, []);
});

test('sign-in and seeding are disabled, and Enter shows the refusal', async () => {
  assert.ok(await page.getByRole('button', { name: 'Sign in' }).isDisabled());
  assert.ok(await page.getByRole('button', { name: 'Seed demo accounts' }).isDisabled());
  await page.getByLabel('Username').fill('admin');
  await page.getByLabel('Password').fill('secret');
  await page.getByLabel('Password').press('Enter');
  await page.getByRole('alert').getByText('Authentication requires the Orvelline desktop app.', { exact: true }).waitFor();
  assert.equal(await page.getByLabel('Username').inputValue(), 'admin');
});

test('Learn More opens the feature list and then reads Hide details', async () => {
  await page.getByRole('button', { name: 'Learn More' }).click();
  await page.getByText('Upload-first document intake with OCR and completeness checks').waitFor();
  await page.getByRole('button', { name: 'Hide details' }).click();
  assert.equal(await page.getByText('Upload-first document intake with OCR and completeness checks').count(), 0);
});
