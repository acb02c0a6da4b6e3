// Back-end commands of a client's financial situation: each answers the whole
// situation preview.
import { invokeCommand } from '../bridge/bridge.js';

export const sitPreview = (clientId) => invokeCommand('sit_preview', { clientId });

// req: { clientId, figures: the eight sums in sen, userId }
export const sitSaveFigures = (req) => invokeCommand('sit_save_figures', { req });

export const sitConfirmPreview = (clientId, userId) => invokeCommand('sit_confirm_preview', { clientId, userId });

export const sitValidateCompliance = (clientId, userId) => invokeCommand('sit_validate_compliance', { clientId, userId });
