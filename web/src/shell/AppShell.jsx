import { useState } from 'react';
import { authLogout } from '../api/auth.js';
import { logError } from '../errorLog/store.js';
import HelpDrawer from '../help/HelpDrawer.jsx';
import LoginScreen from '../login/LoginScreen.jsx';
import AppHeader from './AppHeader.jsx';
import RoleHome from './RoleHome.jsx';

// The root: the sign-in gate, then the signed-in user's view. The user lives in
// this component's memory only, so a reload of the page signs out.
export default function AppShell() {
  const [user, setUser] = useState(null);
  const [helpOpen, setHelpOpen] = useState(false);

  if (!user) return <LoginScreen onLogin={setUser} />;

  const logOut = () => {
    setUser(null);
    setHelpOpen(false);
    // The back end forgets the user too; a failure leaves nothing to show on
    // the sign-in screen, so it is only recorded.
    authLogout().catch((error) => logError('login', error));
  };

  return (
    <div className="flex min-h-screen flex-col bg-slate-50">
      <AppHeader user={user} onOpenHelp={() => setHelpOpen(true)} onLogout={logOut} />
      <RoleHome user={user} />
      {helpOpen && <HelpDrawer onClose={() => setHelpOpen(false)} />}
    </div>
  );
}
