// @vitest-environment jsdom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { render, unmountAll } from '../testing/render.js';
import { useSettledValue } from './useSettledValue.js';

beforeEach(() => vi.useFakeTimers());
afterEach(async () => {
  await unmountAll();
  vi.useRealTimers();
});

async function mountFilter() {
  const seen = { settledValues: [] };
  function Filter() {
    const filter = useSettledValue('', 300);
    Object.assign(seen, filter);
    if (seen.settledValues.at(-1) !== filter.settled) seen.settledValues.push(filter.settled);
    return null;
  }
  await render(<Filter />);
  return seen;
}

const advance = (ms) => act(() => vi.advanceTimersByTime(ms));

describe('settled filter value', () => {
  it('settles once, on the whole text, when typing pauses for 300 ms', async () => {
    const filter = await mountFilter();
    for (const text of ['i', 'in', 'int', 'inta', 'intak', 'intake']) {
      await act(() => filter.setValue(text));
      await advance(120);
    }
    expect(filter.settledValues).toEqual(['']);
    await advance(179);
    expect(filter.settledValues).toEqual(['']);
    await advance(1);
    expect(filter.settledValues).toEqual(['', 'intake']);
  });

  it('changes at once when set at once, with nothing left pending', async () => {
    const filter = await mountFilter();
    await act(() => filter.setValue('login'));
    await act(() => filter.setAtOnce(''));
    await advance(1000);
    expect(filter.value).toBe('');
    expect(filter.settledValues).toEqual(['']);
  });
});
