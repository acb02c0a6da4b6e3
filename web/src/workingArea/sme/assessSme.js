// The SME assessment as the working area asks the back end for it: the
// entity type turned into its key first, so the command receives a key.
import { evaluateMalaysianCompliance } from '../../api/ledger.js';
import { smeCommandRequest } from '../../engines/smeTriage.js';

export async function assessSme(request) {
  return evaluateMalaysianCompliance(smeCommandRequest(request));
}
