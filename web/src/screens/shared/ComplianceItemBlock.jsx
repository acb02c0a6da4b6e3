import { itemStatusStyle } from './reviewLabels.js';

const BLOCK_TONES = {
  emerald: 'border-emerald-200 bg-emerald-50 text-emerald-900',
  amber: 'border-amber-200 bg-amber-50 text-amber-900',
  red: 'border-red-200 bg-red-50 text-red-900',
};

// One statutory checklist item, coloured by its status. The icon is hidden
// from screen readers, which read the status label instead; `children` (a
// status choice) goes under the evidence.
export default function ComplianceItemBlock({ item, status = item.status, children }) {
  const style = itemStatusStyle(status);
  return (
    <li data-key={item.key} data-status={status} className={`rounded-lg border px-3 py-2 text-sm ${BLOCK_TONES[style.tone]}`}>
      <div className="flex items-start justify-between gap-3">
        <p className="font-semibold">
          <span aria-hidden="true">{style.icon} </span>
          <span className="sr-only">{style.label}: </span>
          {item.label}
        </p>
        <span className="text-xs font-bold tracking-wide whitespace-nowrap">{style.label.toUpperCase()}</span>
      </div>
      <p className="mt-1 text-xs opacity-80">{item.law}</p>
      <p className="mt-0.5 text-xs break-words whitespace-pre-wrap">{item.evidence}</p>
      {children}
    </li>
  );
}
