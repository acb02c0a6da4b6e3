// What the tests of the bulk intake and the review screens share: a seeded
// back end with its page, the ids of the demo users and firms, the commands
// the page sent, and the ways to the screens.
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { asAdmin, recordCommands, signInAs, startSeededPage } from './harness.mjs';

export const PASSWORDS = { admin: 'Admin-pass-1', user: 'User-pass-1' };

export async function startIntakeSession() {
  const session = await startSeededPage(PASSWORDS);
  const { serve, page } = session;
  const sent = recordCommands(page);
  const ids = {};
  try {
    await mkdir(path.join(serve.dataDir, 'files'));
    await asAdmin(serve, PASSWORDS.admin, async () => {
      for (const user of (await serve.ipc('auth_list_users')).body) ids[user.username] = user.id;
      for (const firm of (await serve.ipc('auth_list_firms')).body) ids[firm.name] = firm.id;
    });
  } catch (error) {
    await session.stop();
    throw error;
  }

  const region = (name) => page.getByRole('region', { name, exact: true });
  const intakeClients = () => region('Client').getByRole('list', { name: 'Clients' }).getByRole('button');

  return {
    ...session,
    ids,
    region,
    alertBox: () => page.getByRole('alert'),
    statusBox: () => page.getByRole('status'),
    sentOf: (cmd) => sent.filter((s) => s.cmd === cmd).map((s) => s.args),
    intakeClients,
    intakeClient: (name) => intakeClients().filter({ hasText: name }),
    // Writes a file under the data folder and answers its path; a name with
    // "/" lies in folders of those names.
    async fixture(name, content = `Fixture ${name}\n`) {
      const file = path.join(serve.dataDir, 'files', name);
      await mkdir(path.dirname(file), { recursive: true });
      await writeFile(file, content);
      return file;
    },
    // Signs in and opens the bulk intake (the admin's is on the console).
    async openIntake(username) {
      await signInAs(page, serve, username, username === 'admin' ? PASSWORDS.admin : PASSWORDS.user);
      if (username !== 'admin') await page.getByRole('tab', { name: 'Bulk intake' }).click();
      await page.getByRole('heading', { name: /^Upload documents · / }).waitFor();
    },
  };
}
