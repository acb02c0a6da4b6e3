// A figure the client does not have: why it matters and better ways to get
// it. Step 2 names it as flagged; step 3 leads with the label and the reason.
export default function FigureHintCard({ hint, flagged = false }) {
  return (
    <div className="rounded-lg border border-amber-200 bg-amber-50 p-3 text-sm text-amber-900">
      {flagged ? (
        <>
          <p className="font-semibold">{hint.label} — flagged as not available</p>
          <p className="mt-1">
            <span className="font-medium">Why it matters:</span> {hint.why}
          </p>
        </>
      ) : (
        <p>
          <span className="font-semibold">{hint.label}.</span> {hint.why}
        </p>
      )}
      <p className="mt-1 font-medium">Better ways to get it:</p>
      <ul className="list-disc pl-5">
        {hint.alternatives.map((text) => (
          <li key={text}>{text}</li>
        ))}
      </ul>
    </div>
  );
}
