import { useId, useState } from 'react';
import { INPUT_CLASS } from '../../ui/styles.js';
import { amountText, centsFromAmountText } from '../../ui/money.js';

// A sum in sen typed as ringgit. While the field has focus it keeps what the
// person types (the sum read from it is stored at each keystroke); once left
// it shows the stored sum with two decimals.
export default function AmountField({ label, cents, onCents, disabled }) {
  const id = useId();
  const [typed, setTyped] = useState(null);
  return (
    <div className="flex min-w-0 flex-col gap-1">
      <label htmlFor={id} className="text-sm font-medium text-slate-700">
        {label}
      </label>
      <input
        id={id}
        type="number"
        step="0.01"
        inputMode="decimal"
        className={`${INPUT_CLASS} tabular-nums`}
        value={typed ?? amountText(cents)}
        disabled={disabled}
        onFocus={() => setTyped(amountText(cents))}
        onChange={(event) => {
          setTyped(event.target.value);
          onCents(centsFromAmountText(event.target.value));
        }}
        onBlur={() => setTyped(null)}
      />
    </div>
  );
}
