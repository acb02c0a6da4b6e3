import { useLayoutEffect, useRef, useState } from 'react';
import { SMALL_BUTTON } from '../../ui/styles.js';
import { EDIT_FIELDS, GRID_COLUMNS, moveCursor, shownValue } from './grid.js';
import { formatRinggit, rowSeverity } from './reviewRules.js';

// Rows are drawn only where the view shows them, so a batch of tens of
// thousands of rows stays quick to scroll and type in.
const ROW_HEIGHT = 60;
const VIEW_HEIGHT = 540;
const OVERSCAN = 8;

const ROW_TINT = { Critical: 'bg-red-50', Warning: 'bg-amber-50' };
const LEGEND = ['Keys:', '↑', '↓', '←', '→', 'move ·', 'Enter', 'quick-fix ·', '1', 'fix ·', '2', 'push ·', 'Tab', 'next ·', 'Esc', 'cancel edit'];
const KEY_CAPS = new Set(['↑', '↓', '←', '→', 'Enter', '1', '2', 'Tab', 'Esc']);

const INPUT_LABELS = { voucher: 'Voucher Ref', coa: 'COA', narration: 'Narration' };

function Findings({ findings }) {
  if (findings.length === 0) return <span className="text-emerald-700">✔ Clean</span>;
  return (
    <span className="flex flex-wrap gap-x-2 gap-y-0.5">
      {findings.map((finding, index) => {
        const critical = finding.severity === 'Critical';
        return (
          <span key={index} title={finding.compliance_reason} className={critical ? 'text-red-700' : 'text-amber-700'}>
            <span aria-label={critical ? 'Critical' : 'Warning'}>{critical ? '!' : '△'}</span> {finding.missing_field_name}
          </span>
        );
      })}
    </span>
  );
}

function Legend() {
  return (
    <p className="flex flex-wrap items-center gap-1 text-xs text-slate-500">
      {LEGEND.map((part, index) =>
        KEY_CAPS.has(part) && index > 0 ? (
          <kbd key={index} className="rounded border border-slate-300 bg-slate-50 px-1 font-mono text-slate-700">
            {part}
          </kbd>
        ) : (
          <span key={index}>{part}</span>
        ),
      )}
    </p>
  );
}

// rows: the working batch; findings: Map of invoice number to findings;
// edits, pushed: pending edits and pushed row positions; focus: the cursor.
export default function ReviewGrid({ rows, findings, edits, pushed, focus, onFocus, onEdit, onCancelEdit, onFix, onPush }) {
  const scroller = useRef(null);
  const pendingFocus = useRef(null);
  const [scrollTop, setScrollTop] = useState(0);

  const first = Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - OVERSCAN);
  const last = Math.min(rows.length, Math.ceil((scrollTop + VIEW_HEIGHT) / ROW_HEIGHT) + OVERSCAN);

  // Brings the cursor's row into view, then (once drawn) focuses its control.
  const goTo = (next) => {
    onFocus(next);
    const view = scroller.current;
    if (view) {
      const header = view.querySelector('thead')?.offsetHeight ?? 0;
      const top = next.row * ROW_HEIGHT;
      let target = view.scrollTop;
      if (top < target) target = top;
      else if (top + ROW_HEIGHT > target + view.clientHeight - header) target = top + ROW_HEIGHT - view.clientHeight + header;
      if (target !== view.scrollTop) {
        view.scrollTop = target;
        setScrollTop(target);
      }
    }
    pendingFocus.current = next;
  };

  useLayoutEffect(() => {
    const next = pendingFocus.current;
    if (!next) return;
    const control = scroller.current?.querySelector(`[data-cell="${next.row}:${next.column}"]`);
    if (control) {
      pendingFocus.current = null;
      control.focus({ preventScroll: true });
    }
  });

  const onKeyDown = (event) => {
    if (rows.length === 0) return;
    if (event.key.startsWith('Arrow')) {
      event.preventDefault();
      goTo(moveCursor(focus, event.key, rows.length, pushed));
      return;
    }
    if (event.target.tagName === 'INPUT') return;
    if (event.key === '1') {
      event.preventDefault();
      onFix(focus.row);
    } else if (event.key === '2') {
      event.preventDefault();
      onPush(focus.row);
    }
  };

  const cursorProps = (row, column) => ({
    'data-cell': `${row}:${column}`,
    onFocus: () => onFocus({ row, column }),
  });

  const inputCell = (row, index, name) => {
    const column = GRID_COLUMNS.indexOf(name);
    const field = EDIT_FIELDS[name];
    const locked = pushed.has(index);
    return (
      <td className="px-2">
        <input
          {...cursorProps(index, column)}
          aria-label={`${INPUT_LABELS[name]}, row ${index + 1}`}
          readOnly={locked}
          aria-readonly={locked || undefined}
          value={shownValue(edits, row, field)}
          onChange={(event) => onEdit(row.invoice_num, field, event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') {
              event.preventDefault();
              onFix(index);
            } else if (event.key === 'Escape') {
              event.preventDefault();
              onCancelEdit(row.invoice_num);
              event.currentTarget.blur();
            }
          }}
          className="h-8 w-full rounded border border-slate-300 bg-white px-2 text-sm read-only:bg-slate-100 read-only:text-slate-500 focus:border-primary focus:outline-none"
        />
      </td>
    );
  };

  return (
    <div className="flex flex-col gap-2">
      <div
        ref={scroller}
        role="region"
        aria-label="Ledger rows"
        onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}
        onKeyDown={onKeyDown}
        className="max-h-[540px] overflow-auto rounded-xl border border-slate-200 bg-white"
      >
        <table className="w-full table-fixed border-collapse text-sm">
          <thead className="sticky top-0 z-10 bg-slate-50 text-left text-xs font-semibold text-slate-600">
            <tr>
              <th className="w-28 px-2 py-2">Invoice</th>
              <th className="w-28 px-2 py-2 text-right">Amount</th>
              <th className="w-28 px-2 py-2">Voucher Ref</th>
              <th className="w-20 px-2 py-2">COA</th>
              <th className="w-40 px-2 py-2">Narration</th>
              <th className="w-18 px-2 py-2">Quick-Fix</th>
              <th className="w-30 px-2 py-2">Client Push</th>
              <th className="px-2 py-2">Findings</th>
            </tr>
          </thead>
          <tbody>
            {rows.length === 0 && (
              <tr>
                <td colSpan={8} className="px-3 py-6 text-center text-slate-500">
                  No records to display.
                </td>
              </tr>
            )}
            {first > 0 && <tr aria-hidden="true" style={{ height: first * ROW_HEIGHT }} />}
            {rows.slice(first, last).map((row, offset) => {
              const index = first + offset;
              const rowFindings = findings.get(row.invoice_num) ?? [];
              const severity = rowSeverity(rowFindings);
              const isCursorRow = focus.row === index;
              const locked = pushed.has(index);
              return (
                <tr
                  key={index}
                  style={{ height: ROW_HEIGHT }}
                  aria-current={isCursorRow || undefined}
                  className={`border-t border-slate-100 ${isCursorRow ? 'bg-sky-50' : (ROW_TINT[severity] ?? '')}`}
                >
                  <td className="truncate px-2">
                    <span className="block truncate font-medium text-slate-800">{row.invoice_num}</span>
                    <span className="block truncate text-xs text-slate-500">{row.tax_code}</span>
                  </td>
                  <td className="px-2 text-right tabular-nums">{formatRinggit(row.amount_cents)}</td>
                  {inputCell(row, index, 'voucher')}
                  {inputCell(row, index, 'coa')}
                  {inputCell(row, index, 'narration')}
                  <td className="px-2">
                    <button
                      type="button"
                      {...cursorProps(index, 3)}
                      aria-label={`Fix row ${index + 1}`}
                      aria-disabled={locked || undefined}
                      className={SMALL_BUTTON}
                      onClick={() => onFix(index)}
                    >
                      Fix
                    </button>
                  </td>
                  <td className="px-2">
                    {locked ? (
                      <span className="text-xs font-semibold text-slate-500">Pushed</span>
                    ) : (
                      <button
                        type="button"
                        {...cursorProps(index, 4)}
                        aria-label={`Push to client, row ${index + 1}`}
                        className={SMALL_BUTTON}
                        onClick={() => onPush(index)}
                      >
                        Push to client
                      </button>
                    )}
                  </td>
                  <td className="px-2 text-xs">
                    {/* Rows keep one height, so the drawn window matches the scroll position. */}
                    <div className="max-h-12 overflow-hidden">
                      <Findings findings={rowFindings} />
                    </div>
                  </td>
                </tr>
              );
            })}
            {last < rows.length && <tr aria-hidden="true" style={{ height: (rows.length - last) * ROW_HEIGHT }} />}
          </tbody>
        </table>
      </div>
      <Legend />
    </div>
  );
}
