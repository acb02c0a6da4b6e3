// The one way the page reaches the back end. The transport is chosen once, when
// the page loads:
//  - inside the program's window the shell's user script has defined
//    window.__ORVELLINE__ with an invoke(cmd, args) that returns a promise;
//  - in the loopback test mode the page was served by `orvelline --serve` and
//    its address carries the run's token (?token=...); calls are POSTed to
//    /ipc/<command> with that token;
//  - anywhere else (the exported build opened in an ordinary browser) there is
//    no back end, and desktop-only actions refuse before they call anything.
// Whatever the transport, a failed call rejects with exactly the back end's
// error text, so every screen's catch sees the same value.

export const TOKEN_HEADER = 'X-Orvelline-Token';
export const NO_BACK_END = 'This action requires the Orvelline desktop app.';

// A rejection reason as the text a screen shows: the message of an error
// object (WebKit rejects with an Error whose message is the back end's text),
// anything else as it came.
export function errorText(reason) {
  if (reason instanceof Error) return reason.message;
  if (reason !== null && typeof reason === 'object' && typeof reason.message === 'string') {
    return reason.message;
  }
  return typeof reason === 'string' ? reason : String(reason);
}

function webkitTransport(host) {
  return (cmd, args) =>
    Promise.resolve()
      .then(() => host.invoke(cmd, args))
      .catch((reason) => {
        throw errorText(reason);
      });
}

// A body's text, or the string it holds when it is a JSON string.
function decodedText(body) {
  try {
    const parsed = JSON.parse(body);
    return typeof parsed === 'string' ? parsed : body;
  } catch {
    return body;
  }
}

// A loopback answer: 200 carries the JSON result, 400 the JSON error string.
// Anything else (a refused token, a server fault) becomes a text naming the
// status, so the caller still gets one plain string.
async function readLoopbackAnswer(response) {
  const body = await response.text();
  if (response.status === 200) return JSON.parse(body);
  if (response.status === 400) throw decodedText(body);
  throw `back end answered HTTP ${response.status}${body ? `: ${decodedText(body)}` : ''}`;
}

// Arguments go as JSON, except a byte buffer, which is the whole body.
function loopbackRequest(args, token) {
  const headers = { [TOKEN_HEADER]: token };
  if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
    return { headers: { ...headers, 'Content-Type': 'application/octet-stream' }, body: args };
  }
  return { headers: { ...headers, 'Content-Type': 'application/json' }, body: JSON.stringify(args) };
}

function loopbackTransport(location, fetchFn, token) {
  return async (cmd, args) => {
    const url = new URL(`/ipc/${encodeURIComponent(cmd)}`, location.href);
    let response;
    try {
      response = await fetchFn(url, { method: 'POST', ...loopbackRequest(args, token) });
    } catch (reason) {
      throw errorText(reason);
    }
    return readLoopbackAnswer(response);
  };
}

// Picks the transport for a window-like object: { __ORVELLINE__, location, fetch }.
export function createBridge(win) {
  const host = win?.__ORVELLINE__;
  if (host && typeof host.invoke === 'function') {
    return { transport: 'webkit', isDesktop: true, invoke: webkitTransport(host) };
  }
  const location = win?.location;
  const isHttp = location && (location.protocol === 'http:' || location.protocol === 'https:');
  const token = isHttp ? new URLSearchParams(location.search).get('token') : null;
  if (token && typeof win.fetch === 'function') {
    const fetchFn = win.fetch.bind(win);
    return { transport: 'loopback', isDesktop: true, invoke: loopbackTransport(location, fetchFn, token) };
  }
  return { transport: 'none', isDesktop: false, invoke: () => Promise.reject(NO_BACK_END) };
}

const bridge = createBridge(typeof window === 'undefined' ? undefined : window);

// True when the page runs inside the program (or its loopback test mode).
export const isDesktop = bridge.isDesktop;
// True inside the program's own window (not the loopback test mode).
export const inProgramWindow = bridge.transport === 'webkit';

// Calls one back-end command. Resolves with its JSON answer; rejects with its
// error text. Arguments are an object, or a byte buffer for the commands that
// take the whole payload as bytes.
export function invokeCommand(cmd, args = {}) {
  return bridge.invoke(cmd, args ?? {});
}

// Opens a file or folder the back end has just saved or exported with the
// desktop's default program.
export function openSavedPath(path) {
  return invokeCommand('plugin:opener|open_path', { path, with: null });
}
