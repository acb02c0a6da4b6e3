// Whether an answer may still be applied: only the answer to the newest
// request, and only while what it was asked for is still what the screen
// shows. A key is one value, or an array of values compared one by one
// (by identity, so a key may hold rows or a form without copying them).
export function sameKey(a, b) {
  if (Array.isArray(a) && Array.isArray(b)) {
    return a.length === b.length && a.every((value, index) => Object.is(value, b[index]));
  }
  return Object.is(a, b);
}

export function createAnswerGate() {
  let newest = 0;
  return {
    ask(key) {
      newest += 1;
      return { ticket: newest, key };
    },
    holds(request, shownKey) {
      return request.ticket === newest && sameKey(request.key, shownKey);
    },
  };
}
