import { describe, expect, it } from 'vitest';
import { createAnswerGate } from './answerGate.js';

describe('answer gate', () => {
  // Requests asked in order for the same key; which of them still hold.
  it.each([
    ['a newer read replaces an older one', ['read', 'read'], [false, true]],
    ['a read asked while a save runs leaves the save standing', ['save', 'read'], [true, true]],
    ['a save asked while a read runs leaves the read standing', ['read', 'save'], [true, true]],
    ['a newer save replaces an older one, whatever reads come between', ['save', 'read', 'save', 'read'], [false, false, true, true]],
  ])('%s', (_name, kinds, holding) => {
    const gate = createAnswerGate();
    const requests = kinds.map((kind) => gate.ask(12, kind));
    expect(requests.map((request) => gate.holds(request, 12))).toEqual(holding);
  });

  it('holds no kind once another key is shown, and reads are the default kind', () => {
    const gate = createAnswerGate();
    const read = gate.ask([3, 'form'], 'read');
    const save = gate.ask([3, 'form'], 'save');
    expect([gate.holds(read, [3, 'form']), gate.holds(save, [3, 'form'])]).toEqual([true, true]);
    expect([gate.holds(read, [4, 'form']), gate.holds(save, [4, 'form'])]).toEqual([false, false]);
    gate.ask([3, 'form']);
    expect([gate.holds(read, [3, 'form']), gate.holds(save, [3, 'form'])]).toEqual([false, true]);
  });
});
