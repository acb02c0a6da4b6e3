import { useState } from 'react';
import { authCreateUser } from '../../api/auth.js';
import { ROLES, roleLabel } from '../../shell/roles.js';
import Card from '../../ui/Card.jsx';
import { SelectField, TextField } from '../../ui/Field.jsx';
import { PRIMARY_BUTTON } from '../../ui/styles.js';
import { idOrNull, idText } from './choices.js';

// New accounts of any role. The rules on names and passwords are the back
// end's; its texts are shown as they come.
export default function CreateUserCard({ action, reload, lists }) {
  const [username, setUsername] = useState('');
  const [displayName, setDisplayName] = useState('');
  const [password, setPassword] = useState('');
  const [email, setEmail] = useState('');
  const [role, setRole] = useState('accountant');
  const [firmId, setFirmId] = useState(null);

  const create = (event) => {
    event.preventDefault();
    const trimmedEmail = email.trim();
    const req = { username, password, displayName, email: trimmedEmail || null, role, firmId };
    action.run(
      async () => {
        const created = await authCreateUser(req);
        setUsername('');
        setPassword('');
        setDisplayName('');
        setEmail('');
        return created;
      },
      (created) => `Created ${created.role} account "${created.username}" (${created.displayName}).`,
      { refresh: reload },
    );
  };

  return (
    <Card title="Create user">
      <form onSubmit={create} className="grid gap-4 sm:grid-cols-2">
        <TextField
          label="Username"
          value={username}
          onChange={(e) => setUsername(e.target.value)}
          autoCapitalize="none"
          autoComplete="off"
          spellCheck={false}
        />
        <TextField label="Display name" value={displayName} onChange={(e) => setDisplayName(e.target.value)} />
        <TextField
          label="Password (6+)"
          type="password"
          value={password}
          onChange={(e) => setPassword(e.target.value)}
          autoComplete="new-password"
        />
        <TextField
          label="Email (optional)"
          inputMode="email"
          value={email}
          onChange={(e) => setEmail(e.target.value)}
          autoComplete="off"
        />
        <SelectField label="Role" value={role} onChange={(e) => setRole(e.target.value)}>
          {ROLES.map((r) => (
            <option key={r} value={r}>
              {roleLabel(r)}
            </option>
          ))}
        </SelectField>
        <SelectField label="Firm" value={idText(firmId)} onChange={(e) => setFirmId(idOrNull(e.target.value))}>
          <option value="">— none —</option>
          {lists.firms.map((firm) => (
            <option key={firm.id} value={firm.id}>
              {firm.name}
            </option>
          ))}
        </SelectField>
        <div className="sm:col-span-2">
          <button type="submit" disabled={action.busy} className={PRIMARY_BUTTON}>
            Create user
          </button>
        </div>
      </form>
    </Card>
  );
}
