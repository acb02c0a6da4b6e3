import { useState } from 'react';
import { TextField } from '../ui/Field.jsx';
import { PRIMARY_BUTTON } from '../ui/styles.js';

// A new installation has no demo passwords and no account that could set
// them: the sign-in screen asks for both and seeds with them. The back end
// accepts them only while no account exists, and only as long as any account
// password must be.
export default function DemoPasswordsForm({ busy, onSubmit }) {
  const [admin, setAdmin] = useState('');
  const [staff, setStaff] = useState('');

  return (
    <form
      aria-label="Demo passwords"
      className="mt-4 flex flex-col gap-3 border-t border-slate-200 pt-4"
      onSubmit={(event) => {
        event.preventDefault();
        onSubmit({ admin, staff });
      }}
    >
      <p className="text-slate-600">
        Choose the demo passwords first: one for admin, one shared by accountant, auditor, secretary and client (6+
        characters each).
      </p>
      <TextField
        label="Administrator password"
        type="password"
        autoComplete="new-password"
        value={admin}
        onChange={(e) => setAdmin(e.target.value)}
        // Shown because seeding asked for it: the next thing to do is here.
        autoFocus
      />
      <TextField
        label="Staff password"
        type="password"
        autoComplete="new-password"
        value={staff}
        onChange={(e) => setStaff(e.target.value)}
      />
      <button type="submit" disabled={busy} className={`${PRIMARY_BUTTON} self-start`}>
        Save passwords and seed
      </button>
    </form>
  );
}
