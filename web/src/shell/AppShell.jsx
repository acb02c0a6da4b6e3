import { useReducer, useState } from 'react';
import { authLogout } from '../api/auth.js';
import { readDiagnosticsCounts } from '../errorLog/DiagnosticsBlock.jsx';
import { logError } from '../errorLog/store.js';
import HelpDrawer from '../help/HelpDrawer.jsx';
import LoginScreen from '../login/LoginScreen.jsx';
import AdminConsole from '../screens/admin/AdminConsole.jsx';
import WebDeployBlock from '../workingArea/WebDeployBlock.jsx';
import AuditWizard from '../workingArea/AuditWizard.jsx';
import { clearWorkingAreaStorage } from '../workingArea/report/particulars.js';
import { emptyWizard, wizardReducer } from '../workingArea/wizard.js';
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
  // The working area's data and step, kept across the two views; signing out
  // drops them, so nothing of one user's work reaches the next.
  const [wizard, dispatchWizard] = useReducer(wizardReducer, undefined, emptyWizard);

  if (!user) return <LoginScreen onLogin={setUser} />;

  const logOut = () => {
    setUser(null);
    setView('dashboard');
    setHelpOpen(false);
    dispatchWizard({ type: 'reset' });
    clearWorkingAreaStorage();
    // The back end forgets the user too; a failure leaves nothing to show on
    // the sign-in screen, so it is only recorded.
    authLogout().catch((error) => logError('login', error));
  };

  let content;
  if (view === 'workspace') {
    content = (
      <AuditWizard
        wizard={wizard}
        dispatch={dispatchWizard}
        webDeploy={<WebDeployBlock />}
        diagnostics={{ counts: diagnosticsCounts, onCountsChange: setDiagnosticsCounts }}
      />
    );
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
