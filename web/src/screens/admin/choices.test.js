import { describe, expect, it } from 'vitest';
import { firmText, idOrNull, idText } from './choices.js';

const FIRMS = [{ id: 1, name: 'Trial Audit Firm', createdAt: '' }];

describe('admin console choices', () => {
  it.each([
    [null, '—'],
    [undefined, '—'],
    [1, 'Trial Audit Firm'],
    [9, '#9'], // a firm the list does not hold
  ])('a row with firm %j shows %s', (firmId, text) => {
    expect(firmText(FIRMS, firmId)).toBe(text);
  });

  it('turns a choice back into an id, "" meaning none', () => {
    expect([idOrNull(''), idOrNull('12'), idText(null), idText(12)]).toEqual([null, 12, '', '12']);
  });
});
