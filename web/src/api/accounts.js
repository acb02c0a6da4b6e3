// Back-end commands of the accountant's review: the accounts preview, the
// saved review and the release to the auditor.
import { invokeCommand } from '../bridge/bridge.js';

export const accPreview = (clientId) => invokeCommand('acc_preview', { clientId });

// req: { clientId, entityOverride, note, itemOverrides, userId } (override and
// note null when empty; itemOverrides an object of item key → status word).
export const accSaveReview = (req) => invokeCommand('acc_save_review', { req });

export const accRelease = (clientId, userId) => invokeCommand('acc_release', { clientId, userId });
