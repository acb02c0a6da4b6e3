import DiagnosticsBlock from '../errorLog/DiagnosticsBlock.jsx';
import Logo from '../ui/Logo.jsx';

// The working area's right-hand column, top to bottom: the logo, the step
// list, the current step's own content (scrolls), the back button, the web
// build block and the diagnostics. Each part but the logo and the
// diagnostics is given by the working area and may be absent.
export default function WorkspaceSidebar({ steps, slot, back, webDeploy, diagnostics }) {
  return (
    <aside
      aria-label="Working area sidebar"
      className="flex w-80 shrink-0 flex-col gap-5 border-l border-slate-200 bg-white p-5"
    >
      <div className="flex items-center gap-3">
        <Logo className="h-9 w-auto" />
        <span className="text-xs font-semibold tracking-wider text-slate-500 uppercase">Orvelline Modular</span>
      </div>
      {steps}
      <div className="min-h-0 flex-1 overflow-y-auto">{slot}</div>
      {back}
      {webDeploy}
      <DiagnosticsBlock counts={diagnostics.counts} onCountsChange={diagnostics.onCountsChange} />
    </aside>
  );
}
