// The five items of a client's intake checklist, each marked by a sign as
// well as a colour: present, missing or still pending.
const MARKS = {
  present: { sign: '✓ ', className: 'text-emerald-700' },
  missing: { sign: '✗ ', className: 'text-red-700' },
  pending: { sign: '· ', className: 'text-slate-500' },
};

export default function ChecklistItems({ items }) {
  return (
    <ul aria-label="Checklist" className="grid gap-1 text-sm sm:grid-cols-2">
      {items.map((item) => {
        const mark = MARKS[item.status] ?? MARKS.pending;
        return (
          <li key={item.key} data-status={item.status} className={mark.className}>
            {mark.sign}
            {item.label}
          </li>
        );
      })}
    </ul>
  );
}
