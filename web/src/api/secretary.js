// Back-end commands of the company secretary: statutory filings, filing
// deadlines, the governance register and each client's readiness. Every list
// takes a client id, or null for every client the user reaches.
import { invokeCommand } from '../bridge/bridge.js';

export const secListFilings = (clientId = null) => invokeCommand('sec_list_filings', { clientId });

// req: { id, clientId, filingType, status, payload, submittedBy } (id null
// for a new filing; payload a JSON object).
export const secSaveFiling = (req) => invokeCommand('sec_save_filing', { req });

export const secConfirmFiling = (filingId, secretaryId) =>
  invokeCommand('sec_confirm_filing', { filingId, secretaryId });

// provider: "groq" or "hf". Answers the service's text.
export const secValidateFiling = (filingId, provider) => invokeCommand('sec_validate_filing', { filingId, provider });

// Mails the client a confirmation of the filing; answers a message text.
export const secNotifyClient = (filingId) => invokeCommand('sec_notify_client', { filingId });

// Answers [deadlines, overdue count, upcoming count].
export const secListDeadlines = (clientId = null) => invokeCommand('sec_list_deadlines', { clientId });

// Answers the number of deadlines inserted.
export const secSeedDeadlines = (clientId) => invokeCommand('sec_seed_deadlines', { clientId });

export const secGovernanceList = (clientId = null) => invokeCommand('sec_governance_list', { clientId });

// req: { clientId, recordType, title, detail, effectiveDate, updatedBy }
// (detail and effectiveDate null when empty).
export const secGovernanceAdd = (req) => invokeCommand('sec_governance_add', { req });

// detail null clears it.
export const secGovernanceUpdate = (recordId, detail, updatedBy) =>
  invokeCommand('sec_governance_update', { recordId, detail, updatedBy });

export const secComplianceStatus = (clientId = null) => invokeCommand('sec_compliance_status', { clientId });
