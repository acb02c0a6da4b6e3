import { formatAmount } from '../../engines/amounts.js';
import Card from '../../ui/Card.jsx';

export const VERDICT_TONES = {
  RED: 'border-red-200 bg-red-50 text-red-800',
  YELLOW: 'border-amber-200 bg-amber-50 text-amber-800',
  GREEN: 'border-emerald-200 bg-emerald-50 text-emerald-800',
};
const NOTE_TONES = { error: 'text-red-700', warning: 'text-amber-700', pass: 'text-emerald-700' };
const NOTE_ICONS = { error: '!', warning: '△', pass: '✔' };

export function VerdictChip({ verdict }) {
  return (
    <span className={`rounded-full border px-2.5 py-0.5 text-xs font-bold ${VERDICT_TONES[verdict] ?? VERDICT_TONES.RED}`}>{verdict}</span>
  );
}

export function GatekeeperPanel({ gatekeeper }) {
  return (
    <Card title="Gatekeeper verdict">
      <p className="flex flex-wrap items-center gap-2 text-sm font-medium text-slate-800">
        <VerdictChip verdict={gatekeeper.verdict} />
        {gatekeeper.summary.verdictLabel}
      </p>
      {gatekeeper.summary.notes.length > 0 && (
        <ul className="mt-3 flex flex-col gap-1 text-sm">
          {gatekeeper.summary.notes.map((note, index) => (
            <li key={index} className={NOTE_TONES[note.severity] ?? 'text-slate-700'}>
              {note.label ?? note.role}: {note.message}
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}

function Tile({ label, children }) {
  return (
    <div className="rounded-lg border border-slate-200 px-3 py-2">
      <dt className="text-xs text-slate-500">{label}</dt>
      <dd className="text-lg font-semibold text-slate-900">{children}</dd>
    </div>
  );
}

const tick = (passed) => (passed ? '✔' : '✖');
const amountOrDash = (value) => (typeof value === 'number' && Number.isFinite(value) ? formatAmount(value) : '—');

export function FiguresPanel({ figures }) {
  const { tieOuts, materiality } = figures;
  const cross = tieOuts.crossMatch;
  return (
    <Card title="Figures & reconciliation">
      <dl className="grid grid-cols-2 gap-2 sm:grid-cols-4">
        <Tile label="Verdict">{figures.verdict}</Tile>
        <Tile label="BS balances">{tick(tieOuts.bsBalanced)}</Tile>
        <Tile label="P&L ties">{tick(tieOuts.plNets)}</Tile>
        <Tile label="TB cross-match">{cross ? `${cross.matches}/${cross.compared}` : '—'}</Tile>
      </dl>
      <p className="mt-3 text-sm font-semibold text-slate-800">Materiality (overall): {amountOrDash(materiality?.overall)} RM</p>
      <ul className="mt-1 flex flex-col gap-0.5 text-sm text-slate-700">
        {(materiality?.rows ?? []).map((row) => (
          <li key={row.key}>
            {row.label}: base {amountOrDash(row.base)} → {amountOrDash(row.amount)}
          </li>
        ))}
      </ul>
      <ul className="mt-3 flex flex-col gap-1 text-sm">
        {figures.notes.map((note, index) => (
          <li key={index} className={NOTE_TONES[note.severity] ?? 'text-slate-700'}>
            <span className="mr-1.5 inline-block w-3 text-center font-bold">
              {NOTE_ICONS[note.severity] ?? '·'}
            </span>
            {note.message}
          </li>
        ))}
      </ul>
    </Card>
  );
}
