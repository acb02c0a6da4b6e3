import { describe, expect, test } from 'vitest';
import { detectCompanyName, entityTypeFromName } from './company.js';

describe('detectCompanyName', () => {
  test.each([
    ['a header with a page mark wins over earlier lines', ['Client: ABC Trading', 'GL/01 MAJU JAYA SDN. BHD. (123456-X)   Page 1'], 'MAJU JAYA SDN. BHD.'],
    ['the text after the last colon', ['Report', 'Company Name : Kedai Runcit  Ali   ENTERPRISE'], 'Kedai Runcit Ali ENTERPRISE'],
    ['a code token and a registration are cut', ['3000/000 SINAR PLT (2019001234-X)'], 'SINAR PLT'],
    ['lines over 120 characters are passed over', [`${'A'.repeat(120)} SDN BHD`], null],
    ['no suffix', ['General Ledger', ''], null],
    ['a suffix only in the code token leaves nothing', ['BHD/1 x'], null],
  ])('%s', (_, lines, name) => {
    expect(detectCompanyName(lines)).toBe(name);
  });
});

test.each([
  ['XYZ SDN BHD', 'Sdn Bhd'],
  ['Alpha Sdn. Bhd.', 'Sdn Bhd'],
  ['Syarikat Sendirian Berhad', 'Sdn Bhd'],
  ['Sinar PLT', 'PLT'],
  ['Perkongsian Liabiliti Terhad Sinar', 'PLT'],
  ['Beta LLP', 'PLT'],
  ['Gamma Berhad', null],
  [null, null],
])('entityTypeFromName(%j) is %j', (name, type) => {
  expect(entityTypeFromName(name)).toBe(type);
});
