// The count badge both error-log viewers show: red once anything is an error,
// amber while only other entries exist, emerald when the log is empty.
const TONE_CLASSES = {
  error: 'border-red-200 bg-red-50 text-red-700',
  warning: 'border-amber-200 bg-amber-50 text-amber-700',
  clear: 'border-emerald-200 bg-emerald-50 text-emerald-700',
};

export function logTone(entryCount, errorCount) {
  if (errorCount > 0) return 'error';
  return entryCount > 0 ? 'warning' : 'clear';
}

export default function LogBadge({ tone, children }) {
  return (
    <span
      data-tone={tone}
      className={`inline-flex rounded-full border px-2.5 py-0.5 text-xs font-semibold ${TONE_CLASSES[tone]}`}
    >
      {children}
    </span>
  );
}
