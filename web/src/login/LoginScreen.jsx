import { useState } from 'react';
import { authLogin, authSeedDemo } from '../api/auth.js';
import { settingsSet } from '../api/settings.js';
import { errorText, isDesktop } from '../bridge/bridge.js';
import { logError } from '../errorLog/store.js';
import { TextField } from '../ui/Field.jsx';
import Logo from '../ui/Logo.jsx';
import { ErrorBox, StatusBox } from '../ui/Notices.jsx';
import DemoPasswordsForm from './DemoPasswordsForm.jsx';
import WelcomePanel from './WelcomePanel.jsx';

const DEMO_USERS = ['admin', 'accountant', 'auditor', 'secretary', 'client'];

// The back end's answer to seeding before the demo passwords are set. On a
// new installation that is where everyone starts, not a failure: it opens the
// form that sets them (possible only while no account exists).
const DEMO_PASSWORD_MISSING = /^the setting 'demo\.(admin|user)_password' is not set/;

export default function LoginScreen({ onLogin }) {
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [signingIn, setSigningIn] = useState(false);
  const [seeding, setSeeding] = useState(false);
  const [error, setError] = useState('');
  const [status, setStatus] = useState('');
  const [seeded, setSeeded] = useState(false);
  const [askDemoPasswords, setAskDemoPasswords] = useState(false);

  const startAction = () => {
    setError('');
    setStatus('');
  };

  const signIn = async () => {
    if (signingIn) return;
    startAction();
    if (!isDesktop) {
      setError('Authentication requires the Orvelline desktop app.');
      return;
    }
    setSigningIn(true);
    try {
      const answer = await authLogin(username.trim(), password);
      onLogin(answer.user);
    } catch (failure) {
      logError('login', failure);
      setError(errorText(failure));
    } finally {
      setSigningIn(false);
    }
  };

  // Runs `seed` (which ends by seeding) with the seeding button's busy flag.
  const seedWith = async (seed) => {
    startAction();
    if (!isDesktop) {
      setError('Seeding requires the Orvelline desktop app.');
      return;
    }
    setSeeding(true);
    try {
      await seed();
      setSeeded(true);
      setAskDemoPasswords(false);
      setUsername('admin');
      setPassword('');
      setStatus('Demo accounts seeded. Log in as admin.');
    } catch (failure) {
      const text = errorText(failure);
      if (DEMO_PASSWORD_MISSING.test(text)) {
        setAskDemoPasswords(true);
        return;
      }
      logError('login', failure);
      setError(text);
    } finally {
      setSeeding(false);
    }
  };

  const seedDemo = () => seedWith(authSeedDemo);

  // First run: store both demo passwords, then seed.
  const setPasswordsAndSeed = ({ admin, staff }) =>
    seedWith(async () => {
      await settingsSet('demo.admin_password', admin);
      await settingsSet('demo.user_password', staff);
      await authSeedDemo();
    });

  // Enter signs in even where the button is disabled outside the program, so
  // the refusal is shown rather than nothing happening.
  const submitOnEnter = (event) => {
    if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
    event.preventDefault();
    signIn();
  };

  const showStatus = (text) => {
    startAction();
    setStatus(text);
  };

  let seedLabel = 'Seed demo accounts';
  if (seeding) seedLabel = 'Seeding…';
  else if (seeded) seedLabel = 'Seeded ✓ (click to re-seed)';

  return (
    <div className="grid min-h-screen bg-slate-50 lg:grid-cols-2">
      <WelcomePanel />

      <section className="flex items-center justify-center p-6 sm:p-10">
        <div className="w-full max-w-md rounded-2xl border border-slate-200 bg-white p-8 shadow-sm">
          <Logo className="h-12 w-auto" />
          <h1 className="mt-6 text-2xl font-bold text-navy">Welcome back</h1>
          <p className="mt-1 text-sm text-slate-500">Sign in to your firm’s workspace</p>

          <form
            className="mt-6 flex flex-col gap-4"
            onSubmit={(event) => {
              event.preventDefault();
              signIn();
            }}
          >
            <TextField
              label="Username"
              name="username"
              type="text"
              value={username}
              onChange={(event) => setUsername(event.target.value)}
              onKeyDown={submitOnEnter}
              autoCapitalize="none"
              autoCorrect="off"
              spellCheck={false}
              autoComplete="username"
              // The first thing anyone does here is type their name.
              autoFocus
            />
            <TextField
              label="Password"
              name="password"
              type="password"
              value={password}
              onChange={(event) => setPassword(event.target.value)}
              onKeyDown={submitOnEnter}
              autoComplete="current-password"
            />

            <ErrorBox text={error} />
            <StatusBox text={status} />

            <button
              type="submit"
              disabled={signingIn || !isDesktop}
              className="rounded-lg bg-primary px-4 py-2.5 text-sm font-semibold text-white hover:bg-primary-hover disabled:cursor-not-allowed disabled:opacity-50"
            >
              {signingIn ? 'Signing in…' : 'Sign in'}
            </button>
          </form>

          <div className="mt-3 flex justify-between text-sm">
            <button
              type="button"
              className="font-medium text-primary hover:underline"
              onClick={() => showStatus('New accounts are created by your Admin (Create user).')}
            >
              Register
            </button>
            <button
              type="button"
              className="font-medium text-primary hover:underline"
              onClick={() => showStatus('Password resets are handled by your Admin (Reset password).')}
            >
              Forgot password?
            </button>
          </div>

          <div className="mt-6 rounded-lg border border-slate-200 bg-slate-50 p-4 text-sm text-slate-600">
            <p className="font-semibold text-slate-700">Demo accounts</p>
            <p className="mt-1">
              {DEMO_USERS.map((name, index) => (
                <span key={name}>
                  {index > 0 && ', '}
                  <strong>{name}</strong>
                </span>
              ))}
            </p>
            <button
              type="button"
              onClick={seedDemo}
              disabled={seeding || !isDesktop}
              className="mt-3 rounded-lg border border-primary px-3 py-1.5 text-sm font-semibold text-primary hover:bg-primary/5 disabled:cursor-not-allowed disabled:opacity-50"
            >
              {seedLabel}
            </button>
            {askDemoPasswords && <DemoPasswordsForm busy={seeding} onSubmit={setPasswordsAndSeed} />}
          </div>

          <p className="mt-6 text-center text-xs text-slate-400">
            Orvelline Modular · local accounts & role dashboards
          </p>
        </div>
      </section>
    </div>
  );
}
