// Back-end commands of the document intake.
import { invokeCommand } from '../bridge/bridge.js';

// The client's checklist of the five required document types.
export const intakeCompleteness = (clientId) => invokeCommand('intake_completeness', { clientId });

// Asks for one file in the back end's dialog and stores it for the client.
// req: { firmId, clientId, autoCreateName, uploadedBy }; with clientId null the
// client is found or created by autoCreateName (or the file's name). Answers
// { client, document, ocrText }.
export const registerDocument = (req) => invokeCommand('register_document', { req });
