// Back-end commands of the document intake.
import { invokeCommand } from '../bridge/bridge.js';

// The client's checklist of the five required document types.
export const intakeCompleteness = (clientId) => invokeCommand('intake_completeness', { clientId });

// Asks for one file in the back end's dialog and stores it for the client.
// req: { firmId, clientId, autoCreateName, uploadedBy }; with clientId null the
// client is found or created by autoCreateName (or the file's name). Answers
// { client, document, ocrText }.
export const registerDocument = (req) => invokeCommand('register_document', { req });

// A whole bulk intake of the files chosen in the back end's multi-select
// dialog. args: { firmId, userId, role, clientId, autoCreateName } (the last
// two null when empty). Answers { firmId, outcomes, statuses, rolesLinked,
// rejected }.
export const intakeBulkUpload = (args) => invokeCommand('intake_bulk_upload', args);

// The same intake over files dropped on the window, given by their paths.
export const intakeUploadPaths = (args, sources) => invokeCommand('intake_upload_paths', { ...args, sources });
