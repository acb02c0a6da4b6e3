// Whether an answer may still be applied: only while what it was asked for is
// still what the screen shows, and only while no newer request of the same
// kind was asked. Requests of different kinds (a read of a client, a save for
// it) do not replace each other: a read asked while a save runs leaves the
// save's answer standing. A key is one value, or an array of values compared
// one by one (by identity, so a key may hold rows or a form without copying
// them).
export function sameKey(a, b) {
  if (Array.isArray(a) && Array.isArray(b)) {
    return a.length === b.length && a.every((value, index) => Object.is(value, b[index]));
  }
  return Object.is(a, b);
}

// kind: any value naming the sort of request; reads by default.
export function createAnswerGate() {
  let issued = 0;
  const newest = new Map();
  return {
    ask(key, kind = 'read') {
      issued += 1;
      newest.set(kind, issued);
      return { ticket: issued, kind, key };
    },
    holds(request, shownKey) {
      return newest.get(request.kind) === request.ticket && sameKey(request.key, shownKey);
    },
  };
}
