import { useId } from 'react';
import { INPUT_CLASS } from './styles.js';

// A field with its visible label and, when given, a small grey hint under it.
// The label names the control alone (not wrapped around it), so a choice's
// name is its label and not the label plus the chosen option.
function useFieldIds(hint) {
  const id = useId();
  return { id, hintId: `${id}-hint`, describedBy: hint ? `${id}-hint` : undefined };
}

function Labeled({ label, hint, ids, children }) {
  return (
    <div className="flex min-w-0 flex-col gap-1">
      <label htmlFor={ids.id} className="text-sm font-medium text-slate-700">
        {label}
      </label>
      {children}
      {hint && (
        <span id={ids.hintId} className="text-xs text-slate-500">
          {hint}
        </span>
      )}
    </div>
  );
}

export function TextField({ label, hint, className = '', ...inputProps }) {
  const ids = useFieldIds(hint);
  return (
    <Labeled label={label} hint={hint} ids={ids}>
      <input type="text" id={ids.id} aria-describedby={ids.describedBy} {...inputProps} className={`${INPUT_CLASS} ${className}`} />
    </Labeled>
  );
}

export function TextAreaField({ label, hint, className = '', ...areaProps }) {
  const ids = useFieldIds(hint);
  return (
    <Labeled label={label} hint={hint} ids={ids}>
      <textarea id={ids.id} aria-describedby={ids.describedBy} {...areaProps} className={`${INPUT_CLASS} ${className}`} />
    </Labeled>
  );
}

export function SelectField({ label, hint, children, className = '', ...selectProps }) {
  const ids = useFieldIds(hint);
  return (
    <Labeled label={label} hint={hint} ids={ids}>
      <select id={ids.id} aria-describedby={ids.describedBy} {...selectProps} className={`${INPUT_CLASS} ${className}`}>
        {children}
      </select>
    </Labeled>
  );
}
