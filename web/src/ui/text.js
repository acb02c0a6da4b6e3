// A typed text as an optional argument: trimmed, and null when nothing is
// left, since optional arguments are sent as null when empty.
export function trimmedOrNull(text) {
  const trimmed = (text ?? '').trim();
  return trimmed === '' ? null : trimmed;
}
