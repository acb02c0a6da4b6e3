import { useId } from 'react';

// A white card with a heading, the frame of every block of a screen.
export default function Card({ title, note, actions, children, className = '' }) {
  const headingId = useId();
  return (
    <section aria-labelledby={headingId} className={`rounded-xl border border-slate-200 bg-white p-5 shadow-sm ${className}`}>
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h2 id={headingId} className="text-base font-semibold text-navy">
          {title}
        </h2>
        {actions}
      </div>
      {note && <p className="mt-1 text-sm text-slate-500">{note}</p>}
      <div className="mt-4">{children}</div>
    </section>
  );
}
