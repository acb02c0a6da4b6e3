import Logo from '../ui/Logo.jsx';

// The card at the top of each step: the logo, the step's title and what the
// step is for.
export default function StepHeader({ title, children }) {
  return (
    <header className="flex items-center gap-4 rounded-xl border border-slate-200 bg-white p-5 shadow-sm">
      <Logo className="h-10 w-auto" />
      <div className="min-w-0">
        <h1 className="text-xl font-bold text-navy">{title}</h1>
        <p className="mt-1 text-sm text-slate-600">{children}</p>
      </div>
    </header>
  );
}
