import Logo from '../ui/Logo.jsx';
import { roleLabel } from './roles.js';

export default function AppHeader({ user, onOpenHelp, onLogout }) {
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
        <button
          type="button"
          aria-label="Open help and user guide"
          onClick={onOpenHelp}
          className="rounded-lg border border-slate-300 px-3 py-1.5 text-sm font-medium text-slate-700 hover:bg-slate-100"
        >
          Help
        </button>
        <button
          type="button"
          onClick={onLogout}
          className="rounded-lg border border-slate-300 px-3 py-1.5 text-sm font-medium text-slate-700 hover:bg-slate-100"
        >
          Log out
        </button>
      </div>
    </header>
  );
}
