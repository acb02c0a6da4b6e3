import Badge from '../../ui/Badge.jsx';
import Card from '../../ui/Card.jsx';

function Chip({ children }) {
  return <span className="rounded-md bg-slate-100 px-2 py-0.5 text-xs text-slate-700">{children}</span>;
}

export default function ComplianceTab({ scope, statuses }) {
  return (
    <Card title={`Per-client compliance ${scope}`}>
      {statuses.length === 0 ? (
        <p className="text-sm text-slate-500">No clients yet.</p>
      ) : (
        <ul aria-label="Per-client compliance" className="flex flex-col gap-3">
          {statuses.map((s) => (
            <li key={s.clientId} className="rounded-lg border border-slate-200 px-3 py-3 text-sm">
              <div className="flex flex-wrap items-center gap-2">
                <span className="font-semibold text-slate-900">{s.name}</span>
                {s.readyForAudit ? <Badge tone="emerald">Ready for audit</Badge> : <Badge tone="amber">Intake pending</Badge>}
                {s.readyForFiling ? <Badge tone="emerald">Ready for filing</Badge> : <Badge>Not ready</Badge>}
              </div>
              <p className="mt-1 text-xs text-slate-500">
                {s.entityType || '—'} · {s.fye ? `FYE ${s.fye}` : 'no FYE'}
              </p>
              <div className="mt-2 flex flex-wrap gap-2">
                <Chip>{`${s.documents} documents`}</Chip>
                <Chip>{`${s.signOffs} sign-offs`}</Chip>
                {s.overdue > 0 && <Chip>{`${s.overdue} overdue`}</Chip>}
                {s.upcoming > 0 && <Chip>{`${s.upcoming} upcoming`}</Chip>}
                {!s.complete && s.missing.length > 0 && <Chip>{`missing: ${s.missing.join(', ')}`}</Chip>}
              </div>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
