import WorkspaceSidebar from './WorkspaceSidebar.jsx';

// The working area: the current step's screen in the main column and the
// sidebar beside it. diagnostics: { counts, onCountsChange }, held by the
// shell so the counts survive switching views.
export default function WorkingArea({ diagnostics }) {
  return (
    <div className="flex min-h-0 flex-1">
      <main aria-label="Working area" className="min-w-0 flex-1 overflow-y-auto p-6" />
      <WorkspaceSidebar diagnostics={diagnostics} />
    </div>
  );
}
