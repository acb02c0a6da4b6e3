import { useState } from 'react';
import { authResetPassword } from '../../api/auth.js';
import { roleLabel } from '../../shell/roles.js';
import Badge from '../../ui/Badge.jsx';
import Card from '../../ui/Card.jsx';
import DataTable, { CELL } from '../../ui/Table.jsx';
import { INPUT_CLASS, SMALL_BUTTON } from '../../ui/styles.js';


// The password row being reset: one row at a time; "✕" leaves it uncalled.
function ResetCell({ user, resetting, onStart, onLeave, onSave, busy }) {
  const [password, setPassword] = useState('');
  if (!resetting) {
    return (
      <button type="button" onClick={onStart} className={SMALL_BUTTON}>
        Reset password
      </button>
    );
  }
  const save = (event) => {
    event.preventDefault();
    onSave(password);
  };
  return (
    <form onSubmit={save} className="flex items-center gap-2">
      <input
        type="password"
        placeholder="new password"
        aria-label={`New password for ${user.username}`}
        autoComplete="new-password"
        value={password}
        onChange={(e) => setPassword(e.target.value)}
        className={`${INPUT_CLASS} w-40 py-1`}
        // The field appears because its row's button was chosen.
        autoFocus
      />
      <button type="submit" disabled={busy} className={SMALL_BUTTON}>
        Save
      </button>
      <button type="button" aria-label="Cancel password reset" onClick={onLeave} className={SMALL_BUTTON}>
        ✕
      </button>
    </form>
  );
}

export default function UsersCard({ action, reload, lists }) {
  const [resettingId, setResettingId] = useState(null);

  const save = (userId, newPassword) =>
    action.run(
      async () => {
        await authResetPassword(userId, newPassword);
        setResettingId(null);
      },
      `Password reset for user #${userId}.`,
      { refresh: reload },
    );

  return (
    <Card title="Users">
      <div className="overflow-x-auto">
        <DataTable label="Users" columns={['Username', 'Display name', 'Role', 'Firm', 'Created', 'Reset']}>
          {lists.users.map((user) => (
            <tr key={user.id}>
              <td className={`${CELL} font-medium text-slate-900`}>{user.username}</td>
              <td className={CELL}>{user.displayName}</td>
              <td className={CELL}>
                <Badge tone="primary">{roleLabel(user.role)}</Badge>
              </td>
              <td className={CELL}>{user.firmName ?? '—'}</td>
              <td className={`${CELL} font-mono text-xs`}>{user.createdAt}</td>
              <td className={CELL}>
                <ResetCell
                  // A fresh cell each time, so a left row forgets its typing.
                  key={resettingId === user.id ? 'resetting' : 'idle'}
                  user={user}
                  resetting={resettingId === user.id}
                  onStart={() => setResettingId(user.id)}
                  onLeave={() => setResettingId(null)}
                  onSave={(password) => save(user.id, password)}
                  busy={action.busy}
                />
              </td>
            </tr>
          ))}
        </DataTable>
      </div>
    </Card>
  );
}
