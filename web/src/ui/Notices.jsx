// The red error box and the green status box at the top of a screen. Texts are
// rendered as text: they may come from the back end or from files.
export function ErrorBox({ text }) {
  if (!text) return null;
  return (
    <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700 break-words">
      {text}
    </div>
  );
}

export function StatusBox({ text }) {
  if (!text) return null;
  return (
    <div role="status" className="rounded-lg border border-emerald-200 bg-emerald-50 px-3 py-2 text-sm text-emerald-700 break-words">
      {text}
    </div>
  );
}

// The two boxes of a screen's action runner (useAction), error first.
export function ActionNotices({ action }) {
  if (!action.error && !action.status) return null;
  return (
    <div className="flex flex-col gap-2">
      <ErrorBox text={action.error} />
      <StatusBox text={action.status} />
    </div>
  );
}
