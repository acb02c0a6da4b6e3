// What the clients-and-documents test files share: a seeded back end with a
// page whose commands are recorded, the ids of the demo users and firms, and
// the screen's landmarks.
import { asAdmin, recordCommands, startSeededPage } from './harness.mjs';

export const PASSWORDS = { admin: 'Admin-pass-1', user: 'User-pass-1' };

// Answers { session, serve, page, sent, ids } with ids by user name and by
// firm name.
export async function startClientsDocuments() {
  const session = await startSeededPage(PASSWORDS);
  const { serve, page } = session;
  const sent = recordCommands(page);
  const ids = {};
  await asAdmin(serve, PASSWORDS.admin, async () => {
    for (const user of (await serve.ipc('auth_list_users')).body) ids[user.username] = user.id;
    for (const firm of (await serve.ipc('auth_list_firms')).body) ids[firm.name] = firm.id;
  });
  return { session, serve, page, sent, ids };
}

// The screen's parts, looked up on the page the test has at the time.
export function clientsDocumentsScreen(current) {
  const page = () => current().page;
  return {
    card: (name) => page().getByRole('region', { name, exact: true }),
    alertBox: () => page().getByRole('alert'),
    statusBox: () => page().getByRole('status'),
    clientButton: (name) => page().getByRole('list', { name: 'Clients' }).getByRole('button').filter({ hasText: name }),
    documentItems: () => page().getByRole('list', { name: 'Documents' }).getByRole('listitem'),
    sentOf: (cmd) => current().sent.filter((s) => s.cmd === cmd).map((s) => s.args),
  };
}
