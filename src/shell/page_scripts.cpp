#include "shell/page_scripts.h"

namespace orv::shell {
namespace {

// Contract with the front end's bridge client (web/src/bridge):
//
//   window.__ORVELLINE__ = { transport: 'webkit', invoke(cmd, args) -> Promise }
//
// invoke resolves with the command's JSON answer and rejects with exactly the
// back end's error text: a string, never an Error object, the same value the
// loopback transport rejects with. args is a plain object, sent as JSON the
// way JSON.stringify writes it (undefined or null sends {}), or an ArrayBuffer
// or typed array, sent as raw bytes.
//
// The token is this page load's own: the shell bakes a fresh one into this
// script whenever the main frame starts loading and refuses calls that carry
// any other, so a document left running from before a reload cannot reach
// the back end. The token stays inside this closure; the page never sees it.
//
// To the shell each call is one message { token, cmd, json } or
// { token, cmd, raw } (raw: the bytes as a text of code points 0 to 255). The
// shell answers with the result's JSON text, which invoke parses; WebKit
// rejects with an Error whose message is the error's JSON text, which invoke
// turns back into the plain string.
constexpr std::string_view kBridge = R"JS(
  const handler = window.webkit && window.webkit.messageHandlers &&
                  window.webkit.messageHandlers.orvelline;
  if (!handler) return;
  const post = handler.postMessage.bind(handler);

  const errorText = (reason) => {
    const text = reason instanceof Error ? reason.message : reason;
    if (typeof text !== 'string') return String(text);
    try {
      const parsed = JSON.parse(text);
      return typeof parsed === 'string' ? parsed : text;
    } catch {
      return text;
    }
  };

  // Bytes travel as a text of code points 0 to 255, one a byte.
  const byteText = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return text;
  };

  const message = (cmd, args) => {
    if (args instanceof ArrayBuffer) return { token, cmd, raw: byteText(new Uint8Array(args)) };
    if (ArrayBuffer.isView(args)) {
      return { token, cmd, raw: byteText(new Uint8Array(args.buffer, args.byteOffset, args.byteLength)) };
    }
    return { token, cmd, json: JSON.stringify(args === undefined || args === null ? {} : args) };
  };

  const invoke = (cmd, args) => {
    let sent;
    try {
      sent = post(message(String(cmd), args));
    } catch (reason) {
      return Promise.reject(errorText(reason));
    }
    return sent.then(JSON.parse, (reason) => {
      throw errorText(reason);
    });
  };

  Object.defineProperty(window, '__ORVELLINE__', {
    value: Object.freeze({ transport: 'webkit', invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
)JS";

// A primary-button click that no earlier handler cancelled, without meta or
// alt, on a link with an address that opens elsewhere (target _blank, or ctrl
// or shift held) to an http, https, mailto or tel address goes to the
// desktop's default handler instead of the page. Every other click is the
// page's. A failure to open surfaces as the page's unhandled rejection.
constexpr std::string_view kLinkClicks = R"JS(
  const EXTERNAL_SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find(
      (node) => node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement);
    if (!link || !link.hasAttribute('href') || !link.href) return;
    if (!(link.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    let scheme;
    try {
      scheme = new URL(link.href).protocol;
    } catch {
      return;
    }
    if (!EXTERNAL_SCHEMES.includes(scheme)) return;
    event.preventDefault();
    invoke('plugin:opener|open_url', { url: link.href });
  });
)JS";

// alert and confirm go to the dialog commands, which the page is not granted:
// nothing is shown. confirm answers false, as a person declining would.
constexpr std::string_view kDialogs = R"JS(
  window.alert = (text) => {
    invoke('plugin:dialog|message', { message: String(text ?? '') });
  };
  window.confirm = (text) => {
    invoke('plugin:dialog|confirm', { message: String(text ?? '') });
    return false;
  };
)JS";

}  // namespace

std::string page_script(std::string_view token) {
  std::string script = "(() => {\n  'use strict';\n  const token = '";
  script += token;  // hex digits only
  script += "';\n";
  script += kBridge;
  script += kLinkClicks;
  script += kDialogs;
  script += "})();\n";
  return script;
}

}  // namespace orv::shell
