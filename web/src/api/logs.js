// Back-end commands for the error log.
import { invokeCommand } from '../bridge/bridge.js';

export const saveErrorLog = (payload) => invokeCommand('save_error_log', { payload });
