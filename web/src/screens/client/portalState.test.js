import { describe, expect, it } from 'vitest';
import { PORTAL_START, portalReducer } from './portalState.js';

const client = (email) => ({ id: 4, name: 'Gamma Electrical Engineering', email });
const dashboard = (documents) => ({ client: client(null), documents });

const run = (actions, state = PORTAL_START) => actions.reduce(portalReducer, state);

describe('client portal loads', () => {
  it('shows only the newest load: an older answer arriving late is dropped', () => {
    const state = run([
      { type: 'loadStarted', ticket: 1 },
      { type: 'loadStarted', ticket: 2 },
      { type: 'clientFound', ticket: 2, client: client('new@gamma.my') },
      { type: 'dashboardLoaded', ticket: 2, dashboard: dashboard(['new']) },
      { type: 'clientFound', ticket: 1, client: client('old@gamma.my') },
      { type: 'dashboardLoaded', ticket: 1, dashboard: dashboard(['old']) },
    ]);
    expect(state).toMatchObject({ client: client('new@gamma.my'), dashboard: dashboard(['new']), email: 'new@gamma.my' });
  });

  it('takes the stored address at the first load and while unedited, never over an unsaved edit', () => {
    let state = run([
      { type: 'loadStarted', ticket: 1 },
      { type: 'clientFound', ticket: 1, client: client(null) },
    ]);
    expect(state.email).toBe('');
    state = run([{ type: 'loadStarted', ticket: 2 }, { type: 'clientFound', ticket: 2, client: client('a@gamma.my') }], state);
    expect(state.email).toBe('a@gamma.my');

    state = run([
      { type: 'emailTyped', text: 'typed@gamma.my' },
      { type: 'loadStarted', ticket: 3 },
      { type: 'clientFound', ticket: 3, client: client('a@gamma.my') },
    ], state);
    expect(state).toMatchObject({ email: 'typed@gamma.my', emailEdited: true, client: client('a@gamma.my') });

    // Saved: the stored address again, and a load started before the save
    // cannot bring the old one back.
    state = run([
      { type: 'loadStarted', ticket: 4 },
      { type: 'emailSaved', ticket: 5, client: client('typed@gamma.my') },
      { type: 'clientFound', ticket: 4, client: client('a@gamma.my') },
    ], state);
    expect(state).toMatchObject({ email: 'typed@gamma.my', emailEdited: false, client: client('typed@gamma.my') });
    state = run([{ type: 'loadStarted', ticket: 6 }, { type: 'clientFound', ticket: 6, client: client(null) }], state);
    expect(state.email).toBe('');
  });

  it('forgets client and dashboard when no client is linked any more', () => {
    const state = run([
      { type: 'loadStarted', ticket: 1 },
      { type: 'clientFound', ticket: 1, client: client(null) },
      { type: 'dashboardLoaded', ticket: 1, dashboard: dashboard([]) },
      { type: 'loadStarted', ticket: 2 },
      { type: 'clientFound', ticket: 2, client: null },
    ]);
    expect(state).toMatchObject({ client: null, dashboard: null });
  });
});
