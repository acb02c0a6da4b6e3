// Back-end commands of the settings store. For a secret key the back end
// answers only whether a value is stored (a mask), never the value.
import { invokeCommand } from '../bridge/bridge.js';

export const settingsGet = (key) => invokeCommand('settings_get', { key });

export const settingsSet = (key, value) => invokeCommand('settings_set', { key, value });
