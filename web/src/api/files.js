// Back-end commands that write files for the page.
import { invokeCommand } from '../bridge/bridge.js';

// Asks for a folder and copies the prebuilt web build into it; answers the
// full path of the copy.
export const exportWebBuild = () => invokeCommand('export_web_build', {});
