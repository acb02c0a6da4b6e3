// Back-end commands of firm roles: staff access to firms other than their own.
import { invokeCommand } from '../bridge/bridge.js';

// firmId null lists every firm's roles.
export const frListFirmRoles = (firmId = null) => invokeCommand('fr_list_firm_roles', { firmId });

// req: { firmId, userId, role }
export const frAssignFirmRole = (req) => invokeCommand('fr_assign_firm_role', { req });

export const frRemoveFirmRole = (roleId) => invokeCommand('fr_remove_firm_role', { roleId });
