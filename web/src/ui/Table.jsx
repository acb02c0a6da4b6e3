// A plain data table: column headings over the rows a screen renders with
// CELL cells.
export const CELL = 'border-b border-slate-100 px-3 py-2 align-top text-slate-700';

const HEAD_CELL = 'border-b border-slate-200 bg-white px-3 py-2 text-xs font-semibold tracking-wider text-slate-500 uppercase';

export default function DataTable({ label, columns, children }) {
  return (
    <table aria-label={label} className="w-full border-collapse text-left text-sm">
      <thead className="sticky top-0">
        <tr>
          {columns.map((column) => (
            <th key={column} scope="col" className={HEAD_CELL}>
              {column}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>{children}</tbody>
    </table>
  );
}
