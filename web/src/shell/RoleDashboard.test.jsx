// @vitest-environment jsdom
import { act, useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { button, render, unmountAll, userAction } from '../testing/render.js';
import RoleDashboard from './RoleDashboard.jsx';
import { DASHBOARD_TABS } from './roleScreens.js';

const lives = [];

// Stands in for a role screen: records what it was given and when it lived.
function probe(name) {
  return function Probe(props) {
    useEffect(() => {
      const life = { name, props, ended: false };
      lives.push(life);
      return () => {
        life.ended = true;
      };
    }, [props]);
    return <p data-screen={name}>{name}</p>;
  };
}

const ACCOUNTANT = {
  id: 7, username: 'accountant', displayName: 'Demo Accountant', role: 'accountant',
  firmId: 3, firmName: 'Trial Audit Firm', email: null, createdAt: '2026-01-15 00:00:00',
};

let saved;
beforeEach(() => {
  lives.length = 0;
  saved = DASHBOARD_TABS.accountant.map((tab) => tab.Screen);
  DASHBOARD_TABS.accountant[0].Screen = probe('preview');
  DASHBOARD_TABS.accountant[1].Screen = probe('intake');
  DASHBOARD_TABS.accountant[2].Screen = null;
});
afterEach(async () => {
  await unmountAll();
  DASHBOARD_TABS.accountant.forEach((tab, i) => { tab.Screen = saved[i]; });
  vi.useRealTimers();
});

const selectedTab = (root) => root.querySelector('[role="tab"][aria-selected="true"]').textContent;
const living = () => lives.filter((l) => !l.ended).map((l) => l.name);

describe('role dashboard', () => {
  it('opens on the first tab and mounts only the chosen screen, afresh each time it is chosen', async () => {
    const root = await render(<RoleDashboard user={ACCOUNTANT} />);
    expect(root.querySelector('h1').textContent).toBe('Accountant dashboard');
    expect(root.querySelector('[data-testid="welcome"]').textContent).toBe('Welcome back, Demo Accountant · Trial Audit Firm');
    expect(selectedTab(root)).toBe('Preview dashboard');
    expect(living()).toEqual(['preview']);
    expect(lives[0].props).toEqual({ userId: 7, firmId: 3, firmName: 'Trial Audit Firm' });

    await userAction(() => button(root, 'Bulk intake').click());
    expect(living()).toEqual(['intake']);
    expect(lives[1].props).toEqual({ userId: 7, firmId: 3, firmName: 'Trial Audit Firm', role: 'accountant' });

    // A screen not in this build: its tab shows nothing.
    await userAction(() => button(root, 'Clients & documents').click());
    expect(living()).toEqual([]);
    expect(root.querySelector('[role="tabpanel"]').innerHTML).toBe('');

    await userAction(() => button(root, 'Preview dashboard').click());
    expect(lives.map((l) => l.name)).toEqual(['preview', 'intake', 'preview']);
    expect(living()).toEqual(['preview']);
  });

  it('shows the en-MY clock, replaces it every second and stops its timer when closed', async () => {
    vi.useFakeTimers({ now: new Date('2026-01-15T08:30:00+08:00') });
    const root = await render(<RoleDashboard user={{ ...ACCOUNTANT, firmId: null, firmName: null }} />);
    const clock = () => root.querySelector('[data-testid="clock"]').textContent;
    expect(clock()).toBe('15/01/2026, 8:30:00 am');
    await act(() => vi.advanceTimersByTime(999));
    expect(clock()).toBe('15/01/2026, 8:30:00 am');
    await act(() => vi.advanceTimersByTime(1));
    expect(clock()).toBe('15/01/2026, 8:30:01 am');
    expect(root.querySelector('[data-testid="welcome"]').textContent).toBe('Welcome back, Demo Accountant');
    await unmountAll();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('shows a role it does not know by its raw text, with no tabs and no screen', async () => {
    const root = await render(<RoleDashboard user={{ ...ACCOUNTANT, role: 'partner' }} />);
    expect(root.querySelector('h1').textContent).toBe('partner dashboard');
    expect(root.querySelectorAll('[role="tab"]').length).toBe(0);
    expect(root.querySelector('main').children.length).toBe(1);
  });
});
