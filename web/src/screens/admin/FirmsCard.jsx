import { useState } from 'react';
import { authCreateFirm, authSeedDemo } from '../../api/auth.js';
import Card from '../../ui/Card.jsx';
import { TextField } from '../../ui/Field.jsx';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../ui/styles.js';

export default function FirmsCard({ action, reload }) {
  const [name, setName] = useState('');

  const createFirm = (event) => {
    event.preventDefault();
    action.run(
      async () => {
        const firm = await authCreateFirm(name);
        setName('');
        return firm;
      },
      (firm) => `Firm "${firm.name}" created.`,
      { refresh: reload },
    );
  };

  const seedDemo = () =>
    action.run(authSeedDemo, (summary) => `Seeded ${summary.users} users across ${summary.firms} firms (idempotent).`, {
      refresh: reload,
    });

  return (
    <Card title="Create firm & seed demo">
      <form onSubmit={createFirm} className="flex flex-wrap items-end gap-3">
        <div className="min-w-48 flex-1">
          <TextField label="Firm name" value={name} onChange={(e) => setName(e.target.value)} autoComplete="off" />
        </div>
        <button type="submit" disabled={action.busy} className={PRIMARY_BUTTON}>
          Create firm
        </button>
      </form>
      <div className="mt-5 border-t border-slate-100 pt-4">
        <button type="button" onClick={seedDemo} disabled={action.busy} className={SECONDARY_BUTTON}>
          Seed demo accounts (5 roles)
        </button>
      </div>
    </Card>
  );
}
