import { roleLabel } from './roles.js';

// What a signed-in user sees until the role's own screens exist: the role's
// name and nothing that pretends to work.
export default function RoleHome({ user }) {
  return (
    <main className="mx-auto w-full max-w-5xl px-4 py-10 sm:px-6">
      <h1 className="text-2xl font-bold text-navy">{roleLabel(user.role)}</h1>
    </main>
  );
}
