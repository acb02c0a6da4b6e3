// Back-end commands of signing in and out.
import { invokeCommand } from '../bridge/bridge.js';

// A sign-out still on its way must reach the back end before the next
// sign-in, or it could clear the user that sign-in just set.
let signOutInFlight = Promise.resolve();

export async function authLogin(username, password) {
  await signOutInFlight;
  return invokeCommand('auth_login', { username, password });
}

export function authLogout() {
  const call = invokeCommand('auth_logout', {});
  signOutInFlight = call.catch(() => {});
  return call;
}

export const authSeedDemo = () => invokeCommand('auth_seed_demo', {});
