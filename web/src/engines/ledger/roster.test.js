import { expect, test } from 'vitest';
import { readRoster } from './roster.js';

test.each([
  ['a roster named epf-march.xlsx with a Nama Pekerja column', 'epf-march.xlsx', [
    ['Penyata Caruman'],
    ['No', 'Nama Pekerja', 'No KP'],
    [1, 'Siti  Aminah', '900101-01-1234'],
    [2, 'Tan Ah Kow', ''],
    [3, 'siti aminah', ''],
    [4, '', ''],
    ['', 'JUMLAH', ''],
    ['', 'Sub-total', ''],
  ], ['Siti  Aminah', 'Tan Ah Kow']],
  ['a sheet that says Employee in its first rows', 'march.xlsx', [['Employee list'], ['Name'], ['Ali']], ['Ali']],
  ['a ledger with a Name column but no roster word', 'ledger.xlsx', [['Name', 'Amount'], ['Ali', 5]], []],
  ['a roster without a name column', 'epf.xlsx', [['IC', 'Wage'], ['1', '2']], []],
  ['no sheet', 'epf.xlsx', null, []],
])('%s', (_, fileName, rows, names) => {
  expect(readRoster(rows, fileName)).toEqual(names);
});
