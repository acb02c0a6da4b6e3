// @vitest-environment jsdom
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { readLogEntries } from '../errorLog/store.js';
import { render, unmountAll, userAction } from '../testing/render.js';
import { sameKey } from './answerGate.js';
import { useAction } from './useAction.js';

beforeEach(() => localStorage.clear());
afterEach(unmountAll);

// Renders a screen that only holds the runner; answers a live view of it.
async function mountRunner(tag = 'admin') {
  const seen = {};
  function Screen() {
    Object.assign(seen, useAction(tag));
    return null;
  }
  await render(<Screen />);
  return seen;
}

// A runner whose screen shows a key the test changes with seen.show(key).
async function mountShowing(initial, tag = 'preview') {
  const seen = {};
  function Screen() {
    const [shows, show] = useState(initial);
    Object.assign(seen, useAction(tag, shows), { show });
    return null;
  }
  await render(<Screen />);
  return seen;
}

// A call the test settles by hand.
function pending() {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { call: () => promise, resolve, reject };
}

const logged = () => readLogEntries().map(({ level, source, message }) => ({ level, source, message }));

describe('action runner', () => {
  it('is busy while the call runs, then shows the status made from the answer', async () => {
    const runner = await mountRunner();
    const call = pending();
    let outcome;
    await userAction(() => {
      outcome = runner.run(call.call, (user) => `Created "${user.name}".`);
    });
    expect(runner.busy).toBe(true);
    await userAction(() => call.resolve({ name: 'ana' }));
    expect(await outcome).toEqual({ ok: true, value: { name: 'ana' } });
    expect(runner).toMatchObject({ busy: false, status: 'Created "ana".', error: '' });
    expect(logged()).toEqual([]);
  });

  it('logs a failure under its tag, shows its text and clears the earlier status', async () => {
    const runner = await mountRunner('integrations');
    await userAction(() => runner.run(async () => 'done', 'Saved groq.key.'));
    expect(runner.status).toBe('Saved groq.key.');

    let outcome;
    await userAction(async () => {
      outcome = await runner.run(async () => {
        throw 'missing configuration: \'hf.token\' (set it in Admin → Integrations)';
      }, 'never shown');
    });
    expect(outcome.ok).toBe(false);
    expect(runner).toMatchObject({
      busy: false,
      status: '',
      error: "missing configuration: 'hf.token' (set it in Admin → Integrations)",
    });
    // An Error object shows its message.
    await userAction(() => runner.run(async () => Promise.reject(new Error('bridge gone'))));
    expect(runner.error).toBe('bridge gone');
    expect(logged()).toEqual([
      { level: 'error', source: 'integrations', message: "missing configuration: 'hf.token' (set it in Admin → Integrations)" },
      { level: 'error', source: 'integrations', message: 'bridge gone' },
    ]);
  });

  it('runs the refresh after a success while still busy, and reports its failure beside the status', async () => {
    const runner = await mountRunner();
    const refresh = pending();
    let outcome;
    await userAction(() => {
      outcome = runner.run(async () => 7, 'Firm "A" created.', { refresh: refresh.call });
    });
    expect(runner).toMatchObject({ busy: true, status: 'Firm "A" created.' });
    await userAction(() => refresh.reject('sqlite error: database is locked'));
    expect(await outcome).toEqual({ ok: true, value: 7 });
    expect(runner).toMatchObject({ busy: false, status: 'Firm "A" created.', error: 'sqlite error: database is locked' });
    expect(logged()).toEqual([{ level: 'error', source: 'admin', message: 'sqlite error: database is locked' }]);
  });

  it('starts no second call while one runs', async () => {
    const runner = await mountRunner();
    const first = pending();
    let calls = 0;
    let second;
    await userAction(() => {
      runner.run(() => {
        calls += 1;
        return first.call();
      });
      second = runner.run(async () => {
        calls += 1;
      });
    });
    expect(await second).toEqual({ ok: false, skipped: true });
    await userAction(() => first.resolve());
    expect(calls).toBe(1);
  });

  it('shows a refusal without logging it', async () => {
    const runner = await mountRunner();
    await userAction(() => runner.run(async () => null, 'Removed firm role #3.'));
    await userAction(() => runner.refuse('Select a firm and a user to assign the role.'));
    expect(runner).toMatchObject({ status: '', error: 'Select a firm and a user to assign the role.' });
    expect(logged()).toEqual([]);
  });

  it('hides a repeating refresh failure and logs it once until a refresh succeeds', async () => {
    const runner = await mountRunner('client-portal');
    const failing = () => Promise.reject('sqlite error: database is locked');
    for (let i = 0; i < 3; i += 1) await userAction(() => runner.refreshQuietly(failing));
    expect(await runner.refreshQuietly(async () => 'fresh')).toEqual({ ok: true, value: 'fresh' });
    await userAction(() => runner.refreshQuietly(failing));
    expect(runner).toMatchObject({ busy: false, error: '', status: '' });
    expect(logged()).toEqual([
      { level: 'error', source: 'client-portal', message: 'sqlite error: database is locked' },
      { level: 'error', source: 'client-portal', message: 'sqlite error: database is locked' },
    ]);
  });

  it('compares keys value by value, arrays element by element', () => {
    const rows = [{ amount: 1 }];
    expect(
      [
        [7, 7],
        [7, '7'],
        [rows, rows],
        [rows, [{ amount: 1 }]],
        [[7, rows], [7, rows]],
        [[7, rows], [7, [...rows]]],
        [[7], [7, undefined]],
        [null, undefined],
      ].map(([a, b]) => sameKey(a, b)),
    ).toEqual([true, false, true, false, true, false, false, false]);
  });

  it('drops an answer for a key the screen no longer shows: no status, no apply, no refresh, the failure only logged', async () => {
    const runner = await mountShowing(1);
    const save = pending();
    const applied = [];
    let refreshed = 0;
    let outcome;
    await userAction(() => {
      outcome = runner.run(save.call, 'Draft corrections saved.', {
        for: 1,
        apply: (value) => applied.push(value),
        refresh: async () => {
          refreshed += 1;
        },
      });
    });
    await userAction(() => runner.show(2));
    await userAction(() => save.resolve('preview of 1'));
    expect(await outcome).toEqual({ ok: false, stale: true });
    expect(runner).toMatchObject({ busy: false, status: '', error: '' });
    expect({ applied, refreshed }).toEqual({ applied: [], refreshed: 0 });

    const failing = pending();
    await userAction(() => {
      outcome = runner.run(failing.call, 'never', { for: 2 });
    });
    await userAction(() => runner.show(3));
    await userAction(() => failing.reject('client not found: 2'));
    expect(await outcome).toMatchObject({ ok: false, stale: true });
    expect(runner.error).toBe('');
    expect(logged()).toEqual([{ level: 'error', source: 'preview', message: 'client not found: 2' }]);

    // Still shown: applied, then the status.
    await userAction(() => runner.run(async () => 'preview of 3', 'Draft corrections saved.', { for: 3, apply: (v) => applied.push(v) }));
    expect(applied).toEqual(['preview of 3']);
    expect(runner.status).toBe('Draft corrections saved.');
  });

  it('holds only the newest read, and only while its key is shown', async () => {
    const runner = await mountShowing([1, 'a']);
    const first = runner.ask([1, 'a']);
    const second = runner.ask([1, 'a']);
    expect([runner.holds(first), runner.holds(second)]).toEqual([false, true]);
    await userAction(() => runner.show([1, 'b']));
    expect(runner.holds(second)).toBe(false);
  });

  it('confirms a run when the same key is read again while it runs, and the read holds too', async () => {
    const runner = await mountShowing(7);
    const save = pending();
    const applied = [];
    let outcome;
    await userAction(() => {
      outcome = runner.run(save.call, 'Financial figures saved.', { for: 7, apply: (value) => applied.push(value) });
    });
    const read = runner.ask(7);
    await userAction(() => save.resolve('saved situation'));
    expect(await outcome).toEqual({ ok: true, value: 'saved situation' });
    expect(runner.status).toBe('Financial figures saved.');
    expect(applied).toEqual(['saved situation']);
    expect(runner.holds(read)).toBe(true);

    // Another client shown by the time the save answers: dropped as before.
    const late = pending();
    await userAction(() => {
      outcome = runner.run(late.call, 'Financial figures saved.', { for: 7, apply: (value) => applied.push(value) });
    });
    await userAction(() => runner.show(8));
    runner.ask(8);
    await userAction(() => late.resolve('saved situation of 7'));
    expect(await outcome).toEqual({ ok: false, stale: true });
    expect(applied).toEqual(['saved situation']);
  });
});
