// The filing form's "Captured fields" text as the payload sent with a filing.

export const PAYLOAD_REFUSAL = 'Payload must be a JSON object (e.g. {"year": "2025"}).';

// The text the form starts with.
export const STARTING_PAYLOAD_TEXT = JSON.stringify({ year: '2025', notes: '' }, null, 2);

// Blank text is an empty object; anything else must be a JSON object (not an
// array, not null). Answers { ok: true, payload } or { ok: false }.
export function readPayload(text) {
  const trimmed = text.trim();
  if (trimmed === '') return { ok: true, payload: {} };
  let parsed;
  try {
    parsed = JSON.parse(trimmed);
  } catch {
    return { ok: false };
  }
  const isObject = parsed !== null && typeof parsed === 'object' && !Array.isArray(parsed);
  return isObject ? { ok: true, payload: parsed } : { ok: false };
}
