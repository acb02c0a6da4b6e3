import { useState } from 'react';
import { frAssignFirmRole, frRemoveFirmRole } from '../../api/firmRoles.js';
import { roleLabel } from '../../shell/roles.js';
import Card from '../../ui/Card.jsx';
import { SelectField } from '../../ui/Field.jsx';
import { PRIMARY_BUTTON, SMALL_BUTTON } from '../../ui/styles.js';
import { FIRM_ROLE_CHOICES, firmText, idOrNull, idText } from './choices.js';

const NOTE =
  'Give an Accountant / Auditor / Secretary access to a firm. Their dashboards are scoped to the union of their home firm + these assignments.';

// Client and admin accounts take no firm roles.
const assignable = (user) => user.role !== 'client' && user.role !== 'admin';

export default function FirmRolesCard({ action, reload, lists }) {
  const [firmId, setFirmId] = useState(null);
  const [userId, setUserId] = useState(null);
  const [role, setRole] = useState('accountant');

  const assign = (event) => {
    event.preventDefault();
    if (firmId == null || userId == null) {
      action.refuse('Select a firm and a user to assign the role.');
      return;
    }
    const req = { firmId, userId, role };
    action.run(
      async () => {
        await frAssignFirmRole(req);
        setFirmId(null);
        setUserId(null);
      },
      `Assigned ${req.role} to user #${req.userId} on firm #${req.firmId}.`,
      { refresh: reload },
    );
  };

  const remove = (id) => action.run(() => frRemoveFirmRole(id), `Removed firm role #${id}.`, { refresh: reload });

  const userText = (id) => lists.users.find((u) => u.id === id)?.username ?? `#${id}`;

  return (
    <Card title="Assign firm roles" note={NOTE}>
      <form onSubmit={assign} className="grid items-end gap-4 md:grid-cols-[1fr_1fr_1fr_auto]">
        <SelectField label="Firm" value={idText(firmId)} onChange={(e) => setFirmId(idOrNull(e.target.value))}>
          <option value="">— select firm —</option>
          {lists.firms.map((firm) => (
            <option key={firm.id} value={firm.id}>
              {firm.name}
            </option>
          ))}
        </SelectField>
        <SelectField label="User" value={idText(userId)} onChange={(e) => setUserId(idOrNull(e.target.value))}>
          <option value="">— select user —</option>
          {lists.users.filter(assignable).map((u) => (
            <option key={u.id} value={u.id}>
              {u.username} ({roleLabel(u.role)})
            </option>
          ))}
        </SelectField>
        <SelectField label="Role on this firm" value={role} onChange={(e) => setRole(e.target.value)}>
          {FIRM_ROLE_CHOICES.map((r) => (
            <option key={r} value={r}>
              {roleLabel(r)}
            </option>
          ))}
        </SelectField>
        <button type="submit" disabled={action.busy} className={PRIMARY_BUTTON}>
          Assign
        </button>
      </form>

      {lists.firmRoles.length === 0 ? (
        <p className="mt-4 text-sm text-slate-500">No role assignments yet.</p>
      ) : (
        <ul aria-label="Role assignments" className="mt-4 divide-y divide-slate-100 rounded-lg border border-slate-200">
          {lists.firmRoles.map((assignment) => (
            <li key={assignment.id} className="flex items-center justify-between gap-3 px-3 py-2 text-sm">
              <span className="min-w-0 break-words text-slate-700">
                <span className="font-medium text-slate-900">{userText(assignment.userId)}</span>
                {' · '}
                {roleLabel(assignment.role)}
                {' on '}
                {firmText(lists.firms, assignment.firmId)}
              </span>
              <button
                type="button"
                onClick={() => remove(assignment.id)}
                disabled={action.busy}
                className={SMALL_BUTTON}
              >
                Remove
              </button>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
