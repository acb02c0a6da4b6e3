// An HTTPS stand-in for the outside AI services on 127.0.0.1, with a
// certificate of its own that the back end trusts through test.ca_file.
// Point the back end at it with the settings() it answers.
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import https from 'node:https';
import path from 'node:path';
import { promisify } from 'node:util';

// A 1x1 PNG.
export const TINY_PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);

async function makeCertificate(dir) {
  const cert = path.join(dir, 'stand-in.crt');
  const key = path.join(dir, 'stand-in.key');
  await promisify(execFile)('/usr/bin/openssl', [
    'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-days', '2',
    '-subj', '/CN=localhost', '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1',
    '-keyout', key, '-out', cert,
  ]);
  return { cert, key };
}

// answers: { chat: text of the completion, image: PNG bytes }.
export async function startAiStandIn(dir, answers = {}) {
  const files = await makeCertificate(dir);
  const requests = [];
  const server = https.createServer({ cert: await readFile(files.cert), key: await readFile(files.key) }, (req, res) => {
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => {
      const body = Buffer.concat(chunks).toString('utf8');
      requests.push({ path: req.url, authorization: req.headers.authorization, body });
      if (req.url === '/openai/v1/chat/completions') {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end(JSON.stringify({ choices: [{ message: { content: answers.chat ?? 'ok' } }] }));
      } else if (req.url === '/v2beta/stable-image/generate/text-to-image') {
        res.writeHead(200, { 'Content-Type': 'image/png' });
        res.end(answers.image ?? TINY_PNG);
      } else {
        res.writeHead(404, { 'Content-Type': 'application/json' });
        res.end('{"error":"not here"}');
      }
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `https://127.0.0.1:${server.address().port}`;
  return {
    requests,
    // The settings rows that send the back end's AI calls here.
    settings: {
      'test.api_base_url.groq': base,
      'test.api_base_url.hf': base,
      'test.api_base_url.stability': base,
      'test.ca_file': files.cert,
    },
    stop: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}
