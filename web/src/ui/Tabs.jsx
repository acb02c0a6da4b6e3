import { useId, useRef } from 'react';

// A row of tabs over one panel. Tab moves into the row at the selected tab,
// the arrow keys, Home and End move between tabs and select them.
export default function Tabs({ label, tabs, selected, onSelect, children }) {
  const baseId = useId();
  const buttons = useRef({});
  const index = tabs.findIndex((tab) => tab.key === selected);

  const selectAt = (next) => {
    const tab = tabs[(next + tabs.length) % tabs.length];
    onSelect(tab.key);
    buttons.current[tab.key]?.focus();
  };

  const onKeyDown = (event) => {
    const moves = { ArrowRight: index + 1, ArrowLeft: index - 1, Home: 0, End: tabs.length - 1 };
    if (!(event.key in moves)) return;
    event.preventDefault();
    selectAt(moves[event.key]);
  };

  return (
    <div className="flex flex-col gap-4">
      <div role="tablist" aria-label={label} className="flex flex-wrap gap-2" onKeyDown={onKeyDown}>
        {tabs.map((tab) => {
          const isSelected = tab.key === selected;
          return (
            <button
              key={tab.key}
              ref={(node) => {
                buttons.current[tab.key] = node;
              }}
              type="button"
              role="tab"
              id={`${baseId}-tab-${tab.key}`}
              aria-selected={isSelected}
              aria-controls={`${baseId}-panel`}
              tabIndex={isSelected ? 0 : -1}
              onClick={() => onSelect(tab.key)}
              className={
                isSelected
                  ? 'rounded-lg bg-primary px-4 py-2 text-sm font-semibold text-white shadow-md'
                  : 'rounded-lg border border-slate-200 bg-white px-4 py-2 text-sm font-medium text-slate-600 hover:bg-slate-100'
              }
            >
              {tab.label}
            </button>
          );
        })}
      </div>
      <div role="tabpanel" id={`${baseId}-panel`} aria-labelledby={`${baseId}-tab-${selected}`}>
        {children}
      </div>
    </div>
  );
}
