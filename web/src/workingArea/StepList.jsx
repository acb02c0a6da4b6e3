import { WIZARD_STEPS, isStepOpen } from './wizard.js';

// The steps with their markers: done steps a tick, the current one its number
// on the primary colour, later ones their number in grey. Steps not open yet
// are dimmed and do not respond.
export default function StepList({ current, data, onOpen }) {
  const currentIndex = WIZARD_STEPS.findIndex(({ key }) => key === current);
  return (
    <nav aria-label="Wizard steps">
      <ol className="flex flex-col gap-1">
        {WIZARD_STEPS.map((step, index) => {
          const open = isStepOpen(step.key, data);
          const isCurrent = index === currentIndex;
          const done = index < currentIndex;
          let marker = 'bg-slate-200 text-slate-600';
          if (isCurrent) marker = 'bg-primary text-white';
          else if (done) marker = 'bg-emerald-500 text-white';
          return (
            <li key={step.key}>
              <button
                type="button"
                aria-current={isCurrent ? 'step' : undefined}
                aria-disabled={!open || undefined}
                onClick={() => open && onOpen(step.key)}
                className={`flex w-full items-center gap-3 rounded-lg px-2 py-1.5 text-left ${
                  isCurrent ? 'bg-primary/10' : 'hover:bg-slate-50'
                } ${open ? '' : 'cursor-not-allowed opacity-40'}`}
              >
                <span aria-hidden="true" className={`flex h-7 w-7 shrink-0 items-center justify-center rounded-full text-xs font-bold ${marker}`}>
                  {done ? '✓' : index + 1}
                </span>
                <span className="min-w-0">
                  <span className="block text-sm font-semibold text-slate-800">{step.label}</span>
                  <span className="block text-xs text-slate-500">{step.description}</span>
                </span>
              </button>
            </li>
          );
        })}
      </ol>
    </nav>
  );
}
