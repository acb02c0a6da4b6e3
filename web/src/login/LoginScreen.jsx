import { useState } from 'react';
import { authLogin, authSeedDemo } from '../api/auth.js';
import { errorText, isDesktop } from '../bridge/bridge.js';
import { logError } from '../errorLog/store.js';
import Logo from '../ui/Logo.jsx';
import { ErrorBox, StatusBox } from '../ui/Notices.jsx';
import WelcomePanel from './WelcomePanel.jsx';

const DEMO_USERS = ['admin', 'accountant', 'auditor', 'secretary', 'client'];

const INPUT_CLASS =
  'w-full rounded-lg border border-slate-300 px-3 py-2 text-sm text-slate-900 focus:border-primary focus:ring-2 focus:ring-primary/30 focus:outline-none';

function LabeledInput({ label, ...inputProps }) {
  return (
    <label className="flex flex-col gap-1 text-sm font-medium text-slate-700">
      {label}
      <input {...inputProps} className={INPUT_CLASS} />
    </label>
  );
}

export default function LoginScreen({ onLogin }) {
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [signingIn, setSigningIn] = useState(false);
  const [seeding, setSeeding] = useState(false);
  const [error, setError] = useState('');
  const [status, setStatus] = useState('');
  const [seeded, setSeeded] = useState(false);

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

  const seedDemo = async () => {
    startAction();
    if (!isDesktop) {
      setError('Seeding requires the Orvelline desktop app.');
      return;
    }
    setSeeding(true);
    try {
      await authSeedDemo();
      setSeeded(true);
      setUsername('admin');
      setPassword('');
      setStatus('Demo accounts seeded. Log in as admin.');
    } catch (failure) {
      logError('login', failure);
      setError(errorText(failure));
    } finally {
      setSeeding(false);
    }
  };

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
            <LabeledInput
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
            />
            <LabeledInput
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
          </div>

          <p className="mt-6 text-center text-xs text-slate-400">
            Orvelline Modular · local accounts & role dashboards
          </p>
        </div>
      </section>
    </div>
  );
}
