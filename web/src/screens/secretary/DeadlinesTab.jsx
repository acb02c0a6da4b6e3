import { secSeedDeadlines } from '../../api/secretary.js';
import Badge from '../../ui/Badge.jsx';
import Card from '../../ui/Card.jsx';
import { DEADLINE_STATUS_TONES, toneFrom } from '../../ui/labels.js';
import { PRIMARY_BUTTON } from '../../ui/styles.js';
import { filingTypeLabel } from './secretaryLabels.js';

export default function DeadlinesTab({ action, chosen, reload, scope, deadlines }) {
  const seed = () => {
    if (!chosen) return action.refuse('Select a client first.');
    return action.run(
      () => secSeedDeadlines(chosen.id),
      (inserted) => `Seeded ${inserted} deadlines for ${chosen.name} (from FYE).`,
      { refresh: reload },
    );
  };

  return (
    <Card
      title={`Filing deadlines ${scope}`}
      note={'Derived from each client\'s FYE. A deadline is "done" once a filing of its type is submitted/confirmed within its own period (after the due date less 12 months).'}
      actions={
        <button type="button" className={PRIMARY_BUTTON} disabled={action.busy || !chosen} onClick={seed}>
          Seed from FYE
        </button>
      }
    >
      {deadlines.length === 0 ? (
        <p className="text-sm text-slate-500">No deadlines yet — select a client and "Seed from FYE".</p>
      ) : (
        <ul aria-label="Deadlines" className="flex flex-col gap-2">
          {deadlines.map((deadline) => (
            <li
              key={deadline.id}
              className="flex flex-wrap items-center justify-between gap-2 rounded-lg border border-slate-200 px-3 py-2 text-sm"
            >
              <span className="font-medium text-slate-900">{filingTypeLabel(deadline.filingType)}</span>
              <span className="flex items-center gap-3">
                <span className="text-slate-600">Due {deadline.dueDate}</span>
                <Badge tone={toneFrom(DEADLINE_STATUS_TONES, deadline.status)}>{deadline.status}</Badge>
              </span>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
