// A labelled figure in a tile. The tone colours the figure; the label says
// what it counts.
const FIGURE_TONES = {
  navy: 'text-navy',
  red: 'text-red-700',
  amber: 'text-amber-700',
  emerald: 'text-emerald-700',
};

export default function Counter({ label, value, tone = 'navy' }) {
  return (
    <div data-testid="counter" className="rounded-xl border border-slate-200 bg-white px-5 py-4 shadow-sm">
      <p className="text-xs font-semibold tracking-wider text-slate-500 uppercase">{label}</p>
      <p className={`mt-1 text-2xl font-bold tabular-nums ${FIGURE_TONES[tone]}`}>{value}</p>
    </div>
  );
}
