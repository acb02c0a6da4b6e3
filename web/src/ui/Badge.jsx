// A small rounded label: a role, a status word. The word itself carries the
// meaning; the colour only repeats it.
const TONES = {
  navy: 'border-navy bg-navy text-white',
  slate: 'border-slate-200 bg-slate-100 text-slate-700',
  primary: 'border-primary/20 bg-primary/10 text-primary',
  emerald: 'border-emerald-200 bg-emerald-50 text-emerald-700',
  amber: 'border-amber-200 bg-amber-50 text-amber-800',
  red: 'border-red-200 bg-red-50 text-red-700',
  blue: 'border-blue-200 bg-blue-50 text-blue-700',
};

export default function Badge({ tone = 'slate', children, ...rest }) {
  return (
    <span
      data-tone={tone}
      {...rest}
      className={`inline-flex rounded-full border px-2.5 py-0.5 text-xs font-semibold whitespace-nowrap ${TONES[tone] ?? TONES.slate}`}
    >
      {children}
    </span>
  );
}
