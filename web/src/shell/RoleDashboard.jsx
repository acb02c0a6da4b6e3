import { useState } from 'react';
import { roleLabel } from './roles.js';
import { DASHBOARD_TABS, SINGLE_SCREENS } from './roleScreens.js';
import { useClock } from './useClock.js';
import Tabs from '../ui/Tabs.jsx';

function RoleScreen({ entry, user }) {
  if (!entry?.Screen) return null;
  const { Screen, props } = entry;
  return <Screen {...props(user)} />;
}

function DashboardHeader({ user }) {
  const clock = useClock();
  const hasHomeFirm = user.firmId != null && Boolean(user.firmName);
  return (
    <section className="flex flex-wrap items-start justify-between gap-4 rounded-2xl border border-slate-200 bg-white p-6 shadow-sm">
      <div className="min-w-0">
        <h1 className="text-2xl font-bold text-navy">{roleLabel(user.role)} dashboard</h1>
        <p data-testid="welcome" className="mt-1 text-sm text-slate-600">
          Welcome back, <strong className="font-semibold text-slate-900">{user.displayName}</strong>
          {hasHomeFirm && ` · ${user.firmName}`}
        </p>
      </div>
      <p data-testid="clock" className="font-mono text-sm text-slate-600 tabular-nums">
        {clock}
      </p>
    </section>
  );
}

// The dashboard of every role but the admin: a header card with the clock,
// then the role's screens, under tabs where it has several. Only the chosen
// tab's screen is mounted, so a tab opened again loads afresh.
export default function RoleDashboard({ user }) {
  const tabs = DASHBOARD_TABS[user.role];
  const [selected, setSelected] = useState(tabs?.[0].key);

  let body = null;
  if (tabs) {
    body = (
      <Tabs label={`${roleLabel(user.role)} screens`} tabs={tabs} selected={selected} onSelect={setSelected}>
        <RoleScreen key={selected} entry={tabs.find((tab) => tab.key === selected)} user={user} />
      </Tabs>
    );
  } else {
    body = <RoleScreen entry={SINGLE_SCREENS[user.role]} user={user} />;
  }

  return (
    <main className="mx-auto flex w-full max-w-7xl flex-col gap-6 px-4 py-6 sm:px-6">
      <DashboardHeader user={user} />
      {body}
    </main>
  );
}
