// One client in a list to choose from: its name with an optional badge, and a
// detail line below.
export default function ClientChoiceButton({ client, chosen, onChoose, badge = null, detail }) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      onClick={() => onChoose(client)}
      className={`w-full rounded-lg border px-3 py-2 text-left text-sm ${
        chosen ? 'border-primary bg-primary/5' : 'border-slate-200 bg-white hover:bg-slate-50'
      }`}
    >
      <span className="flex items-center justify-between gap-2">
        <span className="font-semibold break-words text-slate-900">{client.name}</span>
        {badge}
      </span>
      <span className="mt-0.5 block text-xs text-slate-500">{detail}</span>
    </button>
  );
}
