import { useCallback, useEffect, useRef, useState } from 'react';
import { authAuditTrails, authListFirms, authListUsers } from '../../api/auth.js';
import { frListFirmRoles } from '../../api/firmRoles.js';
import { ADMIN_INTAKE } from '../../shell/roleScreens.js';
import Counter from '../../ui/Counter.jsx';
import { ActionNotices } from '../../ui/Notices.jsx';
import { useAction } from '../../ui/useAction.js';
import { useSettledValue } from '../../ui/useSettledValue.js';
import AuditTrailCard from './AuditTrailCard.jsx';
import CreateUserCard from './CreateUserCard.jsx';
import FirmRolesCard from './FirmRolesCard.jsx';
import FirmsCard from './FirmsCard.jsx';
import IntegrationsPanel from './IntegrationsPanel.jsx';
import UsersCard from './UsersCard.jsx';

// The action filter reloads once typing pauses this long: each reload is four
// commands.
export const FILTER_PAUSE_MS = 300;

const NO_LISTS = { users: [], firms: [], audit: [], firmRoles: [] };

// The four lists, asked for together and shown together; a failed load keeps
// the lists already shown. Only the latest load is applied, so a slow answer
// to an older filter never replaces a newer one.
function useAdminLists(filter) {
  const [lists, setLists] = useState(NO_LISTS);
  const latest = useRef(0);
  const filterRef = useRef(filter);
  filterRef.current = filter;

  const load = useCallback(async () => {
    const ticket = ++latest.current;
    const [users, firms, audit, firmRoles] = await Promise.all([
      authListUsers(),
      authListFirms(),
      authAuditTrails(filterRef.current),
      frListFirmRoles(null),
    ]);
    if (ticket === latest.current) setLists({ users, firms, audit, firmRoles });
  }, []);

  return { lists, load };
}

// The admin's dashboard: accounts, firms, firm roles, password resets and the
// audit trail on one page, then the bulk intake and the integration settings.
// One busy flag covers every action button.
export default function AdminConsole({ user }) {
  const action = useAction('admin');
  const [firmFilter, setFirmFilter] = useState(null);
  const [roleFilter, setRoleFilter] = useState(null);
  const actionFilter = useSettledValue('', FILTER_PAUSE_MS);
  const filter = { firmId: firmFilter, role: roleFilter, action: actionFilter.settled || null };
  const { lists, load } = useAdminLists(filter);
  const { report } = action;

  useEffect(() => {
    load().catch(report);
  }, [load, report, firmFilter, roleFilter, actionFilter.settled]);

  const clearFilter = () => {
    setFirmFilter(null);
    setRoleFilter(null);
    actionFilter.setAtOnce('');
  };

  const shared = { action, reload: load, lists };
  const Intake = ADMIN_INTAKE.Screen;

  return (
    <main className="mx-auto flex w-full max-w-7xl flex-col gap-6 px-4 py-6 sm:px-6">
      <section className="rounded-2xl border border-slate-200 bg-white p-6 shadow-sm">
        <h1 className="text-2xl font-bold text-navy">Admin · Firm, user & audit control</h1>
        <p className="mt-1 text-sm text-slate-600">
          Create firms and role accounts, reset passwords, seed the demo, and review the timestamped audit trail.
        </p>
      </section>

      <div className="grid gap-4 sm:grid-cols-3">
        <Counter label="Users" value={lists.users.length} />
        <Counter label="Firms" value={lists.firms.length} />
        <Counter label="Audit entries" value={lists.audit.length} />
      </div>

      <ActionNotices action={action} />

      <div className="grid gap-6 lg:grid-cols-2">
        <CreateUserCard {...shared} />
        <FirmsCard {...shared} />
      </div>
      <FirmRolesCard {...shared} />
      <UsersCard {...shared} />
      <AuditTrailCard
        lists={lists}
        filter={{ firmId: firmFilter, role: roleFilter, actionText: actionFilter.value }}
        onFirm={setFirmFilter}
        onRole={setRoleFilter}
        onActionText={actionFilter.setValue}
        onClear={clearFilter}
      />
      {Intake && <Intake {...ADMIN_INTAKE.props(user)} />}
      <IntegrationsPanel />
    </main>
  );
}
