import { describe, expect, test, vi } from 'vitest';
import { WINDOW_DRAG_EVENT, decodeWindowDrag, subscribeToWindowDrags } from './windowDrops.js';

describe('window drag events', () => {
  test.each([
    [{ type: 'enter' }, { type: 'enter', paths: [] }],
    [{ type: 'over', paths: ['/a'] }, { type: 'over', paths: [] }],
    [{ type: 'leave' }, { type: 'leave', paths: [] }],
    [{ type: 'drop', paths: ['/tmp/a "b".pdf', '/tmp/Café </script>.xlsx'] }, { type: 'drop', paths: ['/tmp/a "b".pdf', '/tmp/Café </script>.xlsx'] }],
    [{ type: 'drop', paths: ['/a', '', 7, null, '/b'] }, { type: 'drop', paths: ['/a', '/b'] }],
    [{ type: 'drop', paths: '/a' }, { type: 'drop', paths: [] }],
    [{ type: 'drop' }, { type: 'drop', paths: [] }],
    [{ type: 'paste', paths: ['/a'] }, null],
    [{ type: 'toString' }, null],
    ['drop', null],
    [null, null],
    [undefined, null],
  ])('%j', (detail, decoded) => {
    expect(decodeWindowDrag(detail)).toEqual(decoded);
  });

  test('a subscriber gets decoded events until it leaves, and the default drop is cancelled meanwhile', () => {
    const target = new EventTarget();
    const listener = vi.fn();
    const unsubscribe = subscribeToWindowDrags(listener, target);
    const fire = (detail) => target.dispatchEvent(Object.assign(new Event(WINDOW_DRAG_EVENT), { detail }));
    fire({ type: 'drop', paths: ['/x.pdf'] });
    fire({ type: 'nonsense' });
    expect(listener.mock.calls).toEqual([[{ type: 'drop', paths: ['/x.pdf'] }]]);

    const drop = new Event('drop', { cancelable: true });
    target.dispatchEvent(drop);
    expect(drop.defaultPrevented).toBe(true);

    unsubscribe();
    fire({ type: 'enter' });
    const later = new Event('drop', { cancelable: true });
    target.dispatchEvent(later);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(later.defaultPrevented).toBe(false);
  });
});
