import { useState } from 'react';

const FEATURES = [
  'Role-scoped dashboards for Admin, Accountant, Auditor & Secretary',
  'Upload-first document intake with OCR and completeness checks',
  'Statutory deadlines, filing confirmations and a unified audit trail',
];

const GRID_STYLE = {
  backgroundImage:
    'linear-gradient(rgba(255,255,255,0.06) 1px, transparent 1px), linear-gradient(90deg, rgba(255,255,255,0.06) 1px, transparent 1px)',
  backgroundSize: '44px 44px',
};

function ReadyIllustration() {
  return (
    <svg aria-hidden="true" focusable="false" viewBox="0 0 320 200" className="hidden w-full max-w-sm lg:block">
      <rect x="10" y="20" width="190" height="150" rx="14" fill="rgba(255,255,255,0.1)" stroke="rgba(255,255,255,0.3)" />
      {[0, 1, 2].map((row) => (
        <g key={row} transform={`translate(28 ${50 + row * 36})`}>
          <circle cx="9" cy="9" r="9" fill="#10B981" />
          <path d="M5 9.5l3 3 5.5-6" stroke="white" strokeWidth="2" fill="none" strokeLinecap="round" />
          <rect x="28" y="4" width={110 - row * 18} height="10" rx="5" fill="rgba(255,255,255,0.45)" />
        </g>
      ))}
      <rect x="130" y="30" width="56" height="20" rx="10" fill="#FF6A3D" />
      <text x="158" y="44" textAnchor="middle" fontSize="10" fontWeight="700" fill="white" fontFamily="sans-serif">
        READY
      </text>
      <path d="M250 40l40 14v34c0 26-18 44-40 52-22-8-40-26-40-52V54z" fill="rgba(255,255,255,0.15)" stroke="rgba(255,255,255,0.5)" />
      <path d="M234 90l12 12 22-26" stroke="#FF6A3D" strokeWidth="5" fill="none" strokeLinecap="round" strokeLinejoin="round" />
      {[0, 1, 2].map((bar) => (
        <rect key={bar} x={228 + bar * 20} y={180 - (bar + 1) * 14} width="12" height={(bar + 1) * 14} rx="3" fill="rgba(255,255,255,0.55)" />
      ))}
    </svg>
  );
}

export default function WelcomePanel() {
  const [open, setOpen] = useState(false);

  return (
    <section className="relative overflow-hidden bg-linear-to-br from-navy via-[#083158] to-primary p-8 text-white sm:p-12">
      <div aria-hidden="true" className="pointer-events-none absolute inset-0" style={GRID_STYLE} />
      <div aria-hidden="true" className="pointer-events-none absolute -top-24 -right-16 h-72 w-72 rounded-full bg-[#FF4500] opacity-30 blur-3xl" />
      <div aria-hidden="true" className="pointer-events-none absolute -bottom-24 -left-16 h-80 w-80 rounded-full bg-primary opacity-50 blur-3xl" />

      <div className="relative flex flex-col gap-6">
        <div className="flex flex-wrap items-center gap-3">
          <span className="text-3xl font-black tracking-tight">
            <span className="text-accent">O</span>rvelline
          </span>
          <span className="hidden rounded-full border border-white/30 bg-white/10 px-3 py-1 text-xs font-semibold sm:inline">
            Secure · Compliant · Verified
          </span>
        </div>

        <h2 className="text-3xl leading-tight font-extrabold sm:text-4xl">
          Orvelline — Simplifying <span className="text-accent">Compliance</span> & Audit
        </h2>
        <p className="max-w-md text-base text-white/80">
          Upload, track, and complete your firm’s compliance in one place.
        </p>

        <div className="flex flex-wrap items-center gap-4">
          <button
            type="button"
            aria-expanded={open}
            onClick={() => setOpen((value) => !value)}
            className="rounded-lg bg-white px-4 py-2 text-sm font-semibold text-navy hover:bg-white/90"
          >
            {open ? 'Hide details' : 'Learn More'}
          </button>
          <span className="text-sm text-white/70">Multi-firm · document intake · filings & deadlines</span>
        </div>

        {open && (
          <ul className="flex flex-col gap-2 text-sm">
            {FEATURES.map((feature) => (
              <li key={feature} className="flex gap-2">
                <span className="text-accent">✓</span>
                <span>{feature}</span>
              </li>
            ))}
          </ul>
        )}

        <ReadyIllustration />
      </div>
    </section>
  );
}
