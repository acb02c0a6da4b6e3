import { useEffect, useRef, useState } from 'react';
import SupportSection from '../errorLog/SupportSection.jsx';
import Logo from '../ui/Logo.jsx';

// The guide's sections in the order of the side list; the drawer opens on the
// first. Each section's content is mounted only while it is chosen, so the
// support section reads the error log afresh whenever it is opened.
export const HELP_SECTIONS = [
  { key: 'support', label: 'Support & error log', Content: SupportSection },
];

// The user guide over any view: closes by its button, the Escape key, or a
// press on the veil outside the dialog.
export default function HelpDrawer({ onClose }) {
  const [current, setCurrent] = useState(HELP_SECTIONS[0].key);
  const closeButton = useRef(null);

  useEffect(() => closeButton.current?.focus(), []);

  useEffect(() => {
    const closeOnEscape = (event) => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('keydown', closeOnEscape);
    return () => document.removeEventListener('keydown', closeOnEscape);
  }, [onClose]);

  const { Content } = HELP_SECTIONS.find((section) => section.key === current);

  return (
    <div
      className="fixed inset-0 z-50 flex items-start justify-center overflow-y-auto bg-slate-950/60 p-4 sm:p-8"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="help-title"
        className="flex w-full max-w-5xl flex-col overflow-hidden rounded-2xl bg-slate-50 shadow-xl"
      >
        <div className="flex items-center justify-between gap-4 border-b border-slate-200 bg-white px-5 py-3">
          <h2 id="help-title" className="text-lg font-bold text-navy">
            Orvelline — Help & User Guide
          </h2>
          <button
            ref={closeButton}
            type="button"
            aria-label="Close help"
            onClick={onClose}
            className="rounded-lg border border-slate-300 px-3 py-1.5 text-sm font-medium text-slate-700 hover:bg-slate-100"
          >
            ✕ Close
          </button>
        </div>
        <div className="flex flex-col sm:flex-row">
          <nav aria-label="Help sections" className="flex flex-col gap-1 border-slate-200 bg-white p-4 sm:w-56 sm:border-r">
            <Logo className="h-8 w-auto self-start" />
            <p className="mt-2 mb-1 text-xs font-semibold tracking-wider text-slate-500 uppercase">User guide</p>
            {HELP_SECTIONS.map(({ key, label }) => (
              <button
                key={key}
                type="button"
                aria-current={key === current ? 'true' : undefined}
                onClick={() => setCurrent(key)}
                className="rounded-lg px-3 py-2 text-left text-sm font-medium text-slate-700 hover:bg-slate-100 aria-[current=true]:bg-primary/10 aria-[current=true]:text-primary"
              >
                {label}
              </button>
            ))}
          </nav>
          <div className="min-w-0 flex-1 p-4 sm:p-6">
            <Content />
          </div>
        </div>
      </div>
    </div>
  );
}
