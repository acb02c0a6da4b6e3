import { describe, expect, it } from 'vitest';
import { readPayload, STARTING_PAYLOAD_TEXT } from './payload.js';

describe('filing payload reader', () => {
  it.each([
    ['', { ok: true, payload: {} }],
    ['  \n ', { ok: true, payload: {} }],
    ['[1,2]', { ok: false }],
    ['null', { ok: false }],
    ['42', { ok: false }],
    ['"text"', { ok: false }],
    ['{bad', { ok: false }],
    ['{"a":1}', { ok: true, payload: { a: 1 } }],
    [' {"year": "2025", "nested": {"b": [1]}} ', { ok: true, payload: { year: '2025', nested: { b: [1] } } }],
  ])('%j', (text, expected) => {
    expect(readPayload(text)).toEqual(expected);
  });

  it('starts the form with the year and empty notes over four lines', () => {
    expect(STARTING_PAYLOAD_TEXT).toBe('{\n  "year": "2025",\n  "notes": ""\n}');
  });
});
