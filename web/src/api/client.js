// Back-end commands of the client portal.
import { invokeCommand } from '../bridge/bridge.js';

// The client company linked to the user, or null.
export const cliClientForUser = (userId) => invokeCommand('cli_client_for_user', { userId });

// Everything the portal shows for one client.
export const cliDashboard = (clientId) => invokeCommand('cli_dashboard', { clientId });

// Asks for one file in the back end's dialog and stores it for the client.
// Answers { document, ocrText, emailNote }.
export const cliUpload = (clientId, userId) => invokeCommand('cli_upload', { clientId, userId });

// provider: "groq" or "hf". Answers the service's review text.
export const cliValidate = (clientId, provider) => invokeCommand('cli_validate', { clientId, provider });

// Mails the invite to the client's stored address; answers a message text.
export const sendInvite = (clientId) => invokeCommand('send_invite', { clientId });
