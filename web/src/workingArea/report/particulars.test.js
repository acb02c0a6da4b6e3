// @vitest-environment jsdom
import { beforeEach, expect, test } from 'vitest';
import { ERROR_LOG_KEY } from '../../errorLog/store.js';
import {
  FIRM_DEFAULTS,
  FIRM_KEY,
  PARTICULARS_DEFAULTS,
  PARTICULARS_KEY,
  clearWorkingAreaStorage,
  listFromText,
  readStored,
  writeStored,
} from './particulars.js';

beforeEach(() => localStorage.clear());

test('stored particulars are laid over the defaults; anything unreadable gives the defaults', () => {
  writeStored(PARTICULARS_KEY, { companyNo: '201901012345', directors: ['A'] });
  expect(readStored(PARTICULARS_KEY, PARTICULARS_DEFAULTS)).toEqual({ ...PARTICULARS_DEFAULTS, companyNo: '201901012345', directors: ['A'] });
  for (const raw of ['{not json', '[1,2]', '"text"', 'null']) {
    localStorage.setItem(FIRM_KEY, raw);
    expect(readStored(FIRM_KEY, FIRM_DEFAULTS)).toEqual(FIRM_DEFAULTS);
  }
});

test('clearing removes the working area\'s particulars and nothing else', () => {
  writeStored(FIRM_KEY, { firmName: 'Tan & Rahman PLT' });
  writeStored(PARTICULARS_KEY, { companyNo: '1' });
  localStorage.setItem(ERROR_LOG_KEY, '[]');
  clearWorkingAreaStorage();
  expect([localStorage.getItem(FIRM_KEY), localStorage.getItem(PARTICULARS_KEY), localStorage.getItem(ERROR_LOG_KEY)]).toEqual([null, null, '[]']);
});

test('comma-separated lists keep their items trimmed and drop empty ones', () => {
  expect(listFromText(' Ahmad bin Ismail, ,Chong Mei Ling,  ')).toEqual(['Ahmad bin Ismail', 'Chong Mei Ling']);
  expect(listFromText('')).toEqual([]);
});
