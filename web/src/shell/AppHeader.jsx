import Logo from '../ui/Logo.jsx';
import { SECONDARY_BUTTON } from '../ui/styles.js';
import { roleLabel } from './roles.js';
import { WORKSPACE_ROLES } from './roleScreens.js';

// view: 'dashboard' or 'workspace'. Roles outside WORKSPACE_ROLES get no view
// button and so never reach the working area.
export default function AppHeader({ user, view, onSwitchView, onOpenHelp, onLogout }) {
  let viewButton = null;
  if (view === 'workspace') viewButton = 'Dashboard';
  else if (WORKSPACE_ROLES.includes(user.role)) viewButton = 'Working area';

  return (
    <header className="flex items-center justify-between gap-4 border-b border-slate-200 bg-white px-4 py-2 sm:px-6">
      <div className="flex min-w-0 items-center gap-3">
        <Logo className="h-8 w-auto" />
        <span className="hidden text-xs font-semibold tracking-wider text-slate-500 uppercase sm:inline">
          Orvelline Modular
        </span>
      </div>
      <div className="flex min-w-0 items-center gap-3">
        <span
          data-testid="role-badge"
          className="rounded-full bg-navy px-2.5 py-0.5 text-xs font-semibold text-white"
        >
          {roleLabel(user.role)}
        </span>
        <span data-testid="display-name" className="truncate text-sm font-medium text-slate-700">
          {user.displayName}
        </span>
        {viewButton && (
          <button type="button" onClick={onSwitchView} className={SECONDARY_BUTTON}>
            {viewButton}
          </button>
        )}
        <button type="button" aria-label="Open help and user guide" onClick={onOpenHelp} className={SECONDARY_BUTTON}>
          Help
        </button>
        <button type="button" onClick={onLogout} className={SECONDARY_BUTTON}>
          Log out
        </button>
      </div>
    </header>
  );
}
