// A small rounded label: a role, a status word. The word itself carries the
// meaning; the colour only repeats it.
const TONES = {
  navy: 'border-navy bg-navy text-white',
  slate: 'border-slate-200 bg-slate-100 text-slate-700',
  primary: 'border-primary/20 bg-primary/10 text-primary',
};

export default function Badge({ tone = 'slate', children, ...rest }) {
  return (
    <span {...rest} className={`inline-flex rounded-full border px-2.5 py-0.5 text-xs font-semibold whitespace-nowrap ${TONES[tone]}`}>
      {children}
    </span>
  );
}
