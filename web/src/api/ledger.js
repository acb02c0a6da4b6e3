// The ledger commands: batch validation, and the per-company, per-year ledger
// file that a validated batch is saved into and frozen for the auditor.
import { invokeCommand } from '../bridge/bridge.js';

export function validateMalaysianBatch(profile, records) {
  return invokeCommand('validate_malaysian_batch', { profile, records });
}

export function initializeClientDatabase(company, year) {
  return invokeCommand('initialize_client_database', { company, year });
}

export function saveValidatedBatch(company, year, records, findings) {
  return invokeCommand('save_validated_batch', { company, year, records, findings });
}

export function freezeFiscalLedger(company, year, frozen) {
  return invokeCommand('freeze_fiscal_ledger', { company, year, frozen });
}

// The SME audit-exemption triage of one entity and year.
export function evaluateMalaysianCompliance(req) {
  return invokeCommand('evaluate_malaysian_compliance', { req });
}
