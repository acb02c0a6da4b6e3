import { useState } from 'react';
import { authLogout } from '../api/auth.js';
import { readDiagnosticsCounts } from '../errorLog/DiagnosticsBlock.jsx';
import { logError } from '../errorLog/store.js';
import HelpDrawer from '../help/HelpDrawer.jsx';
import LoginScreen from '../login/LoginScreen.jsx';
import AdminConsole from '../screens/admin/AdminConsole.jsx';
import WorkingArea from '../workingArea/WorkingArea.jsx';
import AppHeader from './AppHeader.jsx';
import RoleDashboard from './RoleDashboard.jsx';

// The root: the sign-in gate, then the signed-in user's two views. The user
// lives in this component's memory only, so a reload of the page signs out.
export default function AppShell() {
  const [user, setUser] = useState(null);
  const [view, setView] = useState('dashboard');
  const [helpOpen, setHelpOpen] = useState(false);
  // Read once at start; only the diagnostics block's own buttons change them.
  const [diagnosticsCounts, setDiagnosticsCounts] = useState(readDiagnosticsCounts);

  if (!user) return <LoginScreen onLogin={setUser} />;

  const logOut = () => {
    setUser(null);
    setView('dashboard');
    setHelpOpen(false);
    // The back end forgets the user too; a failure leaves nothing to show on
    // the sign-in screen, so it is only recorded.
    authLogout().catch((error) => logError('login', error));
  };

  let content;
  if (view === 'workspace') {
    content = <WorkingArea diagnostics={{ counts: diagnosticsCounts, onCountsChange: setDiagnosticsCounts }} />;
  } else if (user.role === 'admin') {
    content = <AdminConsole user={user} />;
  } else {
    content = <RoleDashboard user={user} />;
  }

  return (
    <div className="flex h-screen flex-col bg-slate-50">
      <AppHeader
        user={user}
        view={view}
        onSwitchView={() => setView((current) => (current === 'workspace' ? 'dashboard' : 'workspace'))}
        onOpenHelp={() => setHelpOpen(true)}
        onLogout={logOut}
      />
      <div className="flex min-h-0 flex-1 flex-col overflow-y-auto">{content}</div>
      {helpOpen && <HelpDrawer role={user.role} onClose={() => setHelpOpen(false)} />}
    </div>
  );
}
