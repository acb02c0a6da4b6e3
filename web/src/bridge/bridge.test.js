import http from 'node:http';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { NO_BACK_END, createBridge, errorText } from './bridge.js';

// Resolves to what a screen's catch receives.
const caught = (promise) => promise.then(
  (value) => ({ resolved: value }),
  (reason) => ({ rejected: reason }),
);

describe('transport choice', () => {
  const webkitHost = { transport: 'webkit', invoke: async () => null };
  const cases = [
    ['window bridge present', { __ORVELLINE__: webkitHost, location: new URL('app://localhost/index.html') }, 'webkit', true],
    ['window bridge wins over a token', { __ORVELLINE__: webkitHost, location: new URL('http://127.0.0.1:9/?token=t'), fetch }, 'webkit', true],
    ['loopback page with token', { location: new URL('http://127.0.0.1:9/?token=abc'), fetch }, 'loopback', true],
    ['http page without token', { location: new URL('http://127.0.0.1:9/'), fetch }, 'none', false],
    ['page opened from disk', { location: new URL('file:///tmp/web_export/index.html?token=abc'), fetch }, 'none', false],
    ['bridge object without invoke', { __ORVELLINE__: {}, location: new URL('file:///x/index.html') }, 'none', false],
    ['no window at all', undefined, 'none', false],
  ];
  it.each(cases)('%s', (_name, win, transport, desktop) => {
    const bridge = createBridge(win);
    expect(bridge.transport).toBe(transport);
    expect(bridge.isDesktop).toBe(desktop);
  });

  it('refuses every call when there is no back end', async () => {
    const bridge = createBridge({ location: new URL('file:///tmp/index.html') });
    expect(await caught(bridge.invoke('auth_login', {}))).toEqual({ rejected: NO_BACK_END });
  });
});

describe('window bridge', () => {
  const bridgeAnswering = (invoke) => createBridge({ __ORVELLINE__: { transport: 'webkit', invoke } });

  it('passes the command and arguments through and resolves with the answer', async () => {
    const seen = [];
    const bridge = bridgeAnswering(async (cmd, args) => {
      seen.push([cmd, args]);
      return { user: { id: 1 } };
    });
    expect(await bridge.invoke('auth_login', { username: 'a', password: ' p ' })).toEqual({ user: { id: 1 } });
    expect(seen).toEqual([['auth_login', { username: 'a', password: ' p ' }]]);
  });

  it.each([
    ['an Error carrying the text', () => Promise.reject(new Error('invalid username or password'))],
    ['a bare string', () => Promise.reject('invalid username or password')],
    ['a throw before any promise', () => { throw new Error('invalid username or password'); }],
  ])('unwraps %s to exactly the error text', async (_name, invoke) => {
    expect(await caught(bridgeAnswering(invoke).invoke('x', {}))).toEqual({ rejected: 'invalid username or password' });
  });
});

describe('loopback transport', () => {
  let server;
  let base;
  const requests = [];

  beforeAll(async () => {
    server = http.createServer((req, res) => {
      const chunks = [];
      req.on('data', (chunk) => chunks.push(chunk));
      req.on('end', () => {
        const body = Buffer.concat(chunks).toString('latin1');
        requests.push({
          method: req.method, url: req.url, type: req.headers['content-type'], token: req.headers['x-orvelline-token'], body,
        });
        const reply = (status, text) => {
          res.writeHead(status, { 'Content-Type': 'application/json' });
          res.end(text);
        };
        if (req.headers['x-orvelline-token'] !== 'tok-1') return reply(403, '"missing or wrong token"');
        if (req.url === '/ipc/auth_login') return reply(200, '{"user":{"id":7,"displayName":"A \\"quoted\\" name"}}');
        if (req.url === '/ipc/auth_logout') return reply(200, 'null');
        if (req.url === '/ipc/fails') return reply(400, '"invalid username or password"');
        if (req.url === '/ipc/not_json_error') return reply(400, 'plain words');
        if (req.url === '/ipc/save_report_pdf') return reply(200, JSON.stringify(`${body.length} bytes`));
        return reply(500, '');
      });
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    base = `http://127.0.0.1:${server.address().port}`;
  });
  afterAll(() => new Promise((resolve) => server.close(resolve)));

  const bridgeAt = (token) => createBridge({ location: new URL(`${base}/?token=${token}`), fetch: globalThis.fetch });

  it('posts the JSON arguments with the token and resolves with the JSON answer', async () => {
    requests.length = 0;
    const answer = await bridgeAt('tok-1').invoke('auth_login', { username: 'admin', password: 'pw', firmId: null });
    expect(answer).toEqual({ user: { id: 7, displayName: 'A "quoted" name' } });
    expect(requests).toEqual([{
      method: 'POST', url: '/ipc/auth_login', type: 'application/json', token: 'tok-1',
      body: '{"username":"admin","password":"pw","firmId":null}',
    }]);
    expect(await bridgeAt('tok-1').invoke('auth_logout', {})).toBeNull();
  });

  it('sends a byte buffer as the whole body', async () => {
    requests.length = 0;
    const bytes = new Uint8Array([0x25, 0x50, 0x44, 0x46, 0x00, 0xff]);
    expect(await bridgeAt('tok-1').invoke('save_report_pdf', bytes)).toBe('6 bytes');
    expect(requests[0]).toMatchObject({ type: 'application/octet-stream', body: '%PDF\u0000\u00ff' });
  });

  it('escapes the command name in the path', async () => {
    requests.length = 0;
    await caught(bridgeAt('tok-1').invoke('plugin:opener|open_path', { path: '/tmp/a b', with: null }));
    expect(requests[0].url).toBe('/ipc/plugin%3Aopener%7Copen_path');
  });

  it.each([
    ['a 400 answer as the decoded error string', 'tok-1', 'fails', 'invalid username or password'],
    ['a 400 answer that is not JSON as its body', 'tok-1', 'not_json_error', 'plain words'],
    ['a refused token with its status', 'wrong', 'auth_login', 'back end answered HTTP 403: missing or wrong token'],
    ['a server fault with its status', 'tok-1', 'unknown', 'back end answered HTTP 500'],
  ])('rejects %s', async (_name, token, cmd, text) => {
    expect(await caught(bridgeAt(token).invoke(cmd, {}))).toEqual({ rejected: text });
  });

  it('rejects with a text when the back end cannot be reached', async () => {
    const closed = http.createServer();
    await new Promise((resolve) => closed.listen(0, '127.0.0.1', resolve));
    const { port } = closed.address();
    await new Promise((resolve) => closed.close(resolve));
    const bridge = createBridge({ location: new URL(`http://127.0.0.1:${port}/?token=t`), fetch: globalThis.fetch });
    const outcome = await caught(bridge.invoke('auth_login', {}));
    expect(typeof outcome.rejected).toBe('string');
    expect(outcome.rejected.length).toBeGreaterThan(0);
  });
});

describe('errorText', () => {
  it.each([
    [new Error('boom'), 'boom'],
    [{ message: 'from another realm' }, 'from another realm'],
    ['as is', 'as is'],
    [undefined, 'undefined'],
    [42, '42'],
  ])('%o reads as %s', (reason, text) => {
    expect(errorText(reason)).toBe(text);
  });
});
