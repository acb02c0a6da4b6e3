// What the browser tests share: the real back end in loopback mode on a
// temporary data folder, and Debian's Chromium driven by playwright-core.
import { execFile, spawn } from 'node:child_process';
import { appendFile, chmod, mkdtemp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';

export const CHROMIUM = process.env.ORVELLINE_CHROMIUM ?? '/usr/bin/chromium';
const SERVE_TIMEOUT_MS = 30_000;

export function orvellineBinary() {
  const bin = process.env.ORVELLINE_BIN;
  if (!bin) throw new Error('ORVELLINE_BIN must name the built orvelline program');
  return bin;
}

export async function makeTempDir(prefix) {
  return mkdtemp(path.join(os.tmpdir(), `orv-web-${prefix}-`));
}

// Stands in for Tesseract: answers --version, and "reads" an image as two
// lines naming it, the second looking like markup so a page that rendered
// OCR text as HTML would show it.
const TESSERACT_STAND_IN = `#!/bin/sh
if [ "$1" = --version ]; then echo "tesseract 5.3.0 (stand-in)"; exit 0; fi
printf 'Scanned text of %s\n<b>not markup</b>\n' "$(basename "$1")"
`;

// A data folder of its own for one back end: HOME, the XDG folders and every
// ORVELLINE_*_DIR point inside it, so nothing leaks between parallel runs.
// Its file dialogs answer from a script (empty: every dialog is cancelled)
// and Tesseract is the stand-in above.
async function sandboxEnv(root) {
  const dirs = {
    HOME: 'home',
    XDG_DATA_HOME: 'data',
    XDG_CONFIG_HOME: 'config',
    XDG_CACHE_HOME: 'cache',
    XDG_STATE_HOME: 'state',
    ORVELLINE_AUTH_DIR: 'auth',
    ORVELLINE_LEDGER_DIR: 'ledgers',
    ORVELLINE_EVAL_DIR: 'evaluations',
    ORVELLINE_REPORTS_DIR: 'reports',
  };
  const env = { ...process.env, GSETTINGS_BACKEND: 'memory' };
  for (const [name, sub] of Object.entries(dirs)) {
    env[name] = path.join(root, sub);
    await mkdir(env[name], { recursive: true });
  }
  env.ORVELLINE_TEST_DIALOGS = path.join(root, 'dialogs.script');
  await writeFile(env.ORVELLINE_TEST_DIALOGS, '');
  env.ORVELLINE_TESSERACT = path.join(root, 'tesseract');
  await writeFile(env.ORVELLINE_TESSERACT, TESSERACT_STAND_IN);
  await chmod(env.ORVELLINE_TESSERACT, 0o755);
  return env;
}

// The scripted answers of the back end's file dialogs: answer() queues one
// answer per argument (a path, an array of paths, or null for a cancel);
// asked() lists the questions asked so far ({ kind, title, ... }).
function scriptedDialogs(script) {
  return {
    async answer(...answers) {
      await appendFile(script, answers.map((a) => `${JSON.stringify(a)}\n`).join(''));
    },
    async asked() {
      let text = '';
      try {
        text = await readFile(`${script}.asked`, 'utf8');
      } catch (error) {
        if (error.code !== 'ENOENT') throw error;
      }
      return text.split('\n').filter(Boolean).map((line) => JSON.parse(line));
    },
  };
}

// Starts `orvelline --serve --port 0` and waits for its address line.
export async function startServe() {
  const root = await makeTempDir('serve');
  const env = await sandboxEnv(root);
  const child = spawn(orvellineBinary(), ['--serve', '--port', '0'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });

  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no address line within ${SERVE_TIMEOUT_MS} ms: ${stderr}`)), SERVE_TIMEOUT_MS);
    const lines = readline.createInterface({ input: child.stdout });
    lines.once('line', (line) => {
      clearTimeout(timer);
      const match = /^ORVELLINE_SERVE (\S+)$/.exec(line.trim());
      if (match) resolve(match[1]);
      else reject(new Error(`unexpected first line: ${line}`));
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`orvelline --serve exited with ${code}: ${stderr}`));
    });
  });

  const url = new URL(address);
  const token = url.searchParams.get('token');

  // Calls a command the way the page does; answers { status, body }.
  async function ipc(cmd, args = {}) {
    const response = await fetch(new URL(`/ipc/${encodeURIComponent(cmd)}`, url), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Orvelline-Token': token },
      body: JSON.stringify(args),
    });
    const text = await response.text();
    return { status: response.status, body: text ? JSON.parse(text) : undefined };
  }

  async function stop() {
    if (child.exitCode === null && child.signalCode === null) {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await exited;
    }
    await rm(root, { recursive: true, force: true });
  }

  const dialogs = scriptedDialogs(env.ORVELLINE_TEST_DIALOGS);
  return { url: address, token, ipc, stop, dataDir: root, env, dialogs };
}

// Debian's Chromium with a fresh profile folder of its own; extraArgs are
// added to its command line.
export async function launchBrowser({ extraArgs = [] } = {}) {
  const profile = await makeTempDir('chromium');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    viewport: { width: 1280, height: 800 },
    timezoneId: 'Asia/Kuala_Lumpur',
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...extraArgs,
    ],
  });
  context.setDefaultTimeout(10_000);
  return {
    context,
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// Records what must fail a test: an uncaught page error, and anything the
// page's content security policy blocked. Answers the live list.
async function watchForPageProblems(context, page) {
  const problems = [];
  await context.exposeBinding('__orvelline_policy_violation', (_source, violation) => {
    problems.push(`policy violation: ${violation}`);
  });
  await context.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      window.__orvelline_policy_violation(`${event.violatedDirective} blocked ${event.blockedURI || event.sample}`);
    });
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  return problems;
}

// One back end with a browser page ready to open it: what a served test needs.
// problems lists page errors and policy violations; a test file checks it is
// empty after each test (assertNoPageProblems).
export async function startServedPage() {
  const serve = await startServe();
  let browser;
  try {
    browser = await launchBrowser();
  } catch (error) {
    await serve.stop();
    throw error;
  }
  const page = await browser.context.newPage();
  const problems = await watchForPageProblems(browser.context, page);
  return {
    serve,
    page,
    context: browser.context,
    problems,
    assertNoPageProblems() {
      const found = problems.splice(0);
      if (found.length) throw new Error(`the page reported problems:\n${found.join('\n')}`);
    },
    async stop() {
      await browser.close();
      await serve.stop();
    },
  };
}

// A served page over a back end whose demo practice is seeded with these
// passwords ({ admin, user }).
export async function startSeededPage(passwords) {
  const session = await startServedPage();
  try {
    await setDemoPasswords(session.serve, passwords);
    const seeded = await session.serve.ipc('auth_seed_demo');
    if (seeded.status !== 200) throw new Error(`auth_seed_demo: ${JSON.stringify(seeded.body)}`);
  } catch (error) {
    await session.stop();
    throw error;
  }
  return session;
}

// Every command the page sends from now on, in order: { cmd, args }.
export function recordCommands(page) {
  const sent = [];
  page.on('request', (request) => {
    const { pathname } = new URL(request.url());
    if (pathname.startsWith('/ipc/')) sent.push({ cmd: pathname.slice('/ipc/'.length), args: request.postDataJSON() });
  });
  return sent;
}

// Saves a 1280x800 picture of the page into the folder CTest names, kept as
// a build artifact to look at; nothing compares it.
// `top`, a locator, is scrolled to the top of the window first.
export async function saveScreenshot(page, name, top = null) {
  const dir = process.env.ORVELLINE_SCREENSHOT_DIR;
  if (!dir) return;
  await mkdir(dir, { recursive: true });
  if (top) await top.evaluate((element) => element.scrollIntoView({ block: 'start' }));
  await page.screenshot({ path: path.join(dir, `${name}.png`) });
}

// Matches the page's request or response of one back-end command.
export const isIpc = (cmd) => (message) => new URL(message.url()).pathname === `/ipc/${cmd}`;

// Holds the page's requests to `url` (a glob) until the test lets them go: how
// a test makes an answer arrive late without sleeping. `seen` resolves with
// the first held request; fail(text) answers as a failed command does. `only`
// picks the requests to hold; the others go through.
export async function holdRequests(page, url, only = () => true) {
  const held = [];
  let letThrough = null;
  let noteSeen;
  const seen = new Promise((resolve) => {
    noteSeen = resolve;
  });
  const hold = (route) => {
    if (!only(route.request())) return route.continue();
    if (letThrough) return letThrough(route);
    held.push(route);
    noteSeen(route.request());
    return undefined;
  };
  await page.route(url, hold);
  // The held ones are answered before the route goes: removing it first
  // would let them through on their own.
  const letGo = async (answer) => {
    letThrough = answer;
    for (const route of held.splice(0)) await answer(route);
    await page.unroute(url, hold);
  };
  return {
    seen,
    release: () => letGo((route) => route.continue()),
    fail: (text) => letGo((route) => route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(text) })),
  };
}

export const holdCommand = (page, cmd, only) => holdRequests(page, `**/ipc/${cmd}`, only);

// Sets the demo passwords, which the back end allows before any user exists.
export async function setDemoPasswords(serve, { admin, user }) {
  for (const [key, value] of [['demo.admin_password', admin], ['demo.user_password', user]]) {
    const answer = await serve.ipc('settings_set', { key, value });
    if (answer.status !== 200) throw new Error(`settings_set ${key}: ${JSON.stringify(answer.body)}`);
  }
}

// How long one password hash takes on the back end with the machine as
// loaded now: a refused sign-in of an unknown name hashes once (the first one
// also makes the stand-in hash it checks against). Waits for commands that
// hash passwords scale with it rather than with a fixed guess.
export async function passwordHashMillis(serve) {
  const refused = () => serve.ipc('auth_login', { username: 'nobody-at-all', password: 'not-a-password' });
  await refused();
  const started = performance.now();
  await refused();
  return performance.now() - started;
}

export async function openSignIn(page, serve) {
  await page.goto(serve.url);
  await page.getByRole('heading', { name: 'Welcome back' }).waitFor();
}

// Signs in and waits for the signed-in header.
export async function signInAs(page, serve, username, password) {
  await openSignIn(page, serve);
  await signIn(page, username, password);
  await page.getByRole('button', { name: 'Log out' }).waitFor();
}

// Calls commands as the admin from the test itself, then signs the back end
// out again so the page's own sign-in is the next one.
export async function asAdmin(serve, password, calls) {
  const login = await serve.ipc('auth_login', { username: 'admin', password });
  if (login.status !== 200) throw new Error(`admin sign-in: ${JSON.stringify(login.body)}`);
  try {
    return await calls();
  } finally {
    await serve.ipc('auth_logout');
  }
}

// Types the name and password and presses Enter; answers what the page sent.
export async function signIn(page, username, password) {
  await page.getByLabel('Username').fill(username);
  await page.getByLabel('Password').fill(password);
  const request = page.waitForRequest(isIpc('auth_login'));
  await page.getByLabel('Password').press('Enter');
  return (await request).postDataJSON();
}

// Bundles a module of the page's own code into one ES module for a test to
// hand to the page (through page.route), leaving the assets it loads by URL
// to the page.
export async function bundleForPage(entry) {
  const { build } = await import('vite');
  const output = await build({
    configFile: false,
    logLevel: 'warn',
    build: {
      write: false,
      minify: false,
      modulePreload: false,
      rollupOptions: {
        input: entry,
        preserveEntrySignatures: 'strict',
        output: { format: 'es', inlineDynamicImports: true },
      },
    },
  });
  const [result] = Array.isArray(output) ? output : [output];
  return result.output.find((chunk) => chunk.type === 'chunk' && chunk.isEntry).code;
}

// Runs one SQL statement on the back end's main database (through Python's
// sqlite3), for arranging a state that no command can make in one step;
// answers the rows as arrays.
const SQL_SCRIPT = `
import json, sqlite3, sys
with sqlite3.connect(sys.argv[1], timeout=5) as db:
    print(json.dumps(db.execute(sys.argv[2], json.loads(sys.argv[3])).fetchall()))
`;
export async function sqlOnMainDb(serve, sql, params = []) {
  const database = path.join(serve.env.ORVELLINE_AUTH_DIR, 'auth.db');
  const { stdout } = await promisify(execFile)('python3', ['-c', SQL_SCRIPT, database, sql, JSON.stringify(params)]);
  return JSON.parse(stdout);
}
