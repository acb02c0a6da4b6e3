// Back-end commands of the client register: clients, their documents and the
// auditors' sign-offs.
import { invokeCommand } from '../bridge/bridge.js';

// firmId null lists the clients of every firm the user reaches.
export const engListClients = (firmId = null) => invokeCommand('eng_list_clients', { firmId });

// req: { firmId, name, registrationNo, entityType, fye, email } (the last four
// null when empty).
export const engCreateClient = (req) => invokeCommand('eng_create_client', { req });

// Stores the client's e-mail address (null clears it); answers the client.
export const engUpdateClient = (clientId, email) => invokeCommand('eng_update_client', { clientId, email });

// Newest first.
export const engListDocuments = (clientId) => invokeCommand('eng_list_documents', { clientId });

// clientId null lists every reached client's sign-offs; newest first.
export const engListSignOffs = (clientId = null) => invokeCommand('eng_list_sign_offs', { clientId });

// req: { clientId, auditorUserId, ledgerPath, note } (ledgerPath and note null
// when empty; the back end names the client's ledger files when ledgerPath is
// null).
export const engSignOff = (req) => invokeCommand('eng_sign_off', { req });
