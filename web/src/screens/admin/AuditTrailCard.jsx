import { ROLES, roleLabel } from '../../shell/roles.js';
import Badge from '../../ui/Badge.jsx';
import Card from '../../ui/Card.jsx';
import { SelectField, TextField } from '../../ui/Field.jsx';
import { SECONDARY_BUTTON } from '../../ui/styles.js';
import DataTable, { CELL } from '../../ui/Table.jsx';
import { firmText, idOrNull, idText } from './choices.js';

// The audit trail, newest first as the back end answers, with its three
// filters. filter: { firmId, role, actionText } as chosen and typed.
export default function AuditTrailCard({ lists, filter, onFirm, onRole, onActionText, onClear }) {
  return (
    <Card title="Audit trail (latest 500)">
      <div className="grid items-end gap-4 md:grid-cols-[1fr_1fr_2fr_auto]">
        <SelectField label="Filter by firm" value={idText(filter.firmId)} onChange={(e) => onFirm(idOrNull(e.target.value))}>
          <option value="">All firms</option>
          {lists.firms.map((firm) => (
            <option key={firm.id} value={firm.id}>
              {firm.name}
            </option>
          ))}
        </SelectField>
        <SelectField label="Filter by role" value={filter.role ?? ''} onChange={(e) => onRole(e.target.value || null)}>
          <option value="">All roles</option>
          {ROLES.map((r) => (
            <option key={r} value={r}>
              {roleLabel(r)}
            </option>
          ))}
        </SelectField>
        <TextField
          label="Filter by action"
          placeholder="action (e.g. intake_upload)"
          value={filter.actionText}
          onChange={(e) => onActionText(e.target.value)}
          autoComplete="off"
          spellCheck={false}
        />
        <button type="button" onClick={onClear} className={SECONDARY_BUTTON}>
          Clear
        </button>
      </div>

      <div className="mt-4 max-h-[32rem] overflow-auto">
        <DataTable label="Audit trail" columns={['When', 'User', 'Role', 'Firm', 'Action', 'Detail']}>
          {lists.audit.map((row) => (
            <tr key={row.id}>
              <td className={`${CELL} font-mono text-xs whitespace-nowrap`}>{row.createdAt}</td>
              <td className={CELL}>{row.username ?? '—'}</td>
              <td className={CELL}>{row.role ? <Badge>{row.role}</Badge> : '—'}</td>
              <td className={CELL}>{firmText(lists.firms, row.firmId)}</td>
              <td className={`${CELL} font-mono text-xs`}>{row.action}</td>
              <td className={`${CELL} max-w-md whitespace-pre-wrap break-words`}>{row.detail ?? ''}</td>
            </tr>
          ))}
        </DataTable>
      </div>
    </Card>
  );
}
