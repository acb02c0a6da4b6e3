import { describe, expect, test } from 'vitest';
import { entityClassHeading, groupNotesByCategory, growthText, itemStatusStyle, netPositionText } from './reviewLabels.js';

describe('texts of the company situation', () => {
  test.each([
    [0, 'No net profit/loss captured yet — enter figures or upload financial statements.'],
    [-150000, 'Company is currently loss-making with RM 1,500.00 deficit.'],
    [123456, 'Company is currently profitable with RM 1,234.56 net income.'],
    [-1, 'Company is currently loss-making with RM 0.01 deficit.'],
  ])('net %i sen', (net, text) => {
    expect(netPositionText(net)).toBe(text);
  });

  test.each([
    [0, '+0%'],
    [20, '+20%'],
    [-66, '-66%'],
    [null, 'n/a'],
    [undefined, 'n/a'],
  ])('growth %s', (percent, text) => {
    expect(growthText(percent)).toBe(text);
  });

  test.each([
    ['compliant', 'Compliant'],
    ['missing', 'Missing'],
    ['non_compliant', 'Non-compliant'],
    ['done', 'Missing'],
    ['__proto__', 'Missing'],
  ])('item status %s shows as %s', (status, label) => {
    expect(itemStatusStyle(status).label).toBe(label);
  });

  test('notes are grouped in the order of each group’s first note', () => {
    const note = (category, title) => ({ category, severity: 'info', title, body: '' });
    const groups = groupNotesByCategory([
      note('compliance', 'a'),
      note('financial_health', 'b'),
      note('compliance', 'c'),
      note('strategic', 'd'),
      note('financial_health', 'e'),
    ]);
    expect(groups.map((g) => [g.category, g.notes.map((n) => n.title)])).toEqual([
      ['compliance', ['a', 'c']],
      ['financial_health', ['b', 'e']],
      ['strategic', ['d']],
    ]);
    expect(groupNotesByCategory([])).toEqual([]);
  });

  test.each([
    ['private_other', 'private other'],
    ['sdn_bhd', 'sdn bhd'],
    ['a_b_c', 'a b_c'],
    ['plt', 'plt'],
  ])('checklist heading of %s', (entityClass, text) => {
    expect(entityClassHeading(entityClass)).toBe(text);
  });
});
