// Back-end commands of accounts: signing in and out, users, firms, the audit
// trail and the demo practice.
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

export const authListUsers = () => invokeCommand('auth_list_users', {});

export const authListFirms = () => invokeCommand('auth_list_firms', {});

export const authUserFirms = (userId) => invokeCommand('auth_user_firms', { userId });

// req: { username, password, displayName, email, role, firmId } (email and
// firmId null when empty).
export const authCreateUser = (req) => invokeCommand('auth_create_user', { req });

export const authCreateFirm = (name) => invokeCommand('auth_create_firm', { name });

export const authResetPassword = (userId, newPassword) =>
  invokeCommand('auth_reset_password', { userId, newPassword });

// Each filter null when unused; the newest rows first, at most 500.
export const authAuditTrails = ({ firmId = null, role = null, action = null } = {}) =>
  invokeCommand('auth_audit_trails', { firmId, role, action });
