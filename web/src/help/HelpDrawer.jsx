import { useEffect, useRef, useState } from 'react';
import SupportSection from '../errorLog/SupportSection.jsx';
import Logo from '../ui/Logo.jsx';
import { SECONDARY_BUTTON } from '../ui/styles.js';
import { SECTION_CONTENT } from './HelpSections.jsx';

// The guide's sections in the order of the side list; the drawer opens on the
// first. Only the chosen section is mounted, so the support section reads the
// error log afresh whenever it is opened.
export const HELP_SECTIONS = [
  { key: 'start', label: 'Getting started' },
  { key: 'roles', label: 'Dashboards by role' },
  { key: 'upload', label: 'Upload documents & company situation' },
  { key: 'preview', label: 'Preview dashboard & release' },
  { key: 'secretary', label: 'Filings & governance' },
  { key: 'client', label: 'Client portal' },
  { key: 'admin', label: 'Admin & audit trail' },
  { key: 'wizard', label: 'Working area (audit wizard)' },
  { key: 'laws', label: 'Malaysian law quick reference' },
  { key: 'storage', label: 'Where data lives' },
  { key: 'support', label: 'Support & error log' },
];

const CONTENT = { ...SECTION_CONTENT, support: SupportSection };

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

// Tab and Shift+Tab go round inside the dialog while it is open.
function keepTabInside(event, dialog) {
  if (event.key !== 'Tab' || !dialog) return;
  const focusable = [...dialog.querySelectorAll(FOCUSABLE)];
  if (focusable.length === 0) return;
  const first = focusable[0];
  const last = focusable[focusable.length - 1];
  const inside = dialog.contains(document.activeElement);
  if (event.shiftKey && (document.activeElement === first || !inside)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (document.activeElement === last || !inside)) {
    event.preventDefault();
    first.focus();
  }
}

// The user guide over any view: a modal dialog that closes by its button, the
// Escape key, or a press on the veil outside it, and gives focus back to
// what had it before.
export default function HelpDrawer({ role, onClose }) {
  const [current, setCurrent] = useState(HELP_SECTIONS[0].key);
  const closeButton = useRef(null);
  const dialog = useRef(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;

  useEffect(() => {
    const before = document.activeElement;
    closeButton.current?.focus();
    return () => {
      if (before instanceof HTMLElement && before.isConnected) before.focus();
    };
  }, []);

  useEffect(() => {
    const onKeyDown = (event) => {
      if (event.key === 'Escape') onCloseRef.current();
      else keepTabInside(event, dialog.current);
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, []);

  const Content = CONTENT[current];

  return (
    <div
      className="fixed inset-0 z-50 flex items-start justify-center overflow-y-auto bg-slate-950/60 p-4 sm:p-8"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        ref={dialog}
        role="dialog"
        aria-modal="true"
        aria-labelledby="help-title"
        className="flex w-full max-w-5xl flex-col overflow-hidden rounded-2xl bg-slate-50 shadow-xl"
      >
        <div className="flex items-center justify-between gap-4 border-b border-slate-200 bg-white px-5 py-3">
          <h2 id="help-title" className="text-lg font-bold text-navy">
            Orvelline — Help & User Guide
          </h2>
          <button ref={closeButton} type="button" aria-label="Close help" onClick={onClose} className={SECONDARY_BUTTON}>
            ✕ Close
          </button>
        </div>
        <div className="flex flex-col sm:flex-row">
          <nav aria-label="Help sections" className="flex flex-col gap-1 border-slate-200 bg-white p-4 sm:w-64 sm:border-r">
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
            <Content role={role} />
          </div>
        </div>
      </div>
    </div>
  );
}
