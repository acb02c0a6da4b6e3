import { expect, test } from 'vitest';
import { pageLines } from './pdfLines.js';

const item = (str, x, y) => ({ str, transform: [1, 0, 0, 1, x, y] });

test.each([
  ['700.6 and 701.4 share line 701', [item('b', 50, 701.4), item('a', 10, 700.6)], ['a b']],
  ['700.4 and 700.6 fall on two lines, the higher first', [item('low', 10, 700.4), item('high', 10, 700.6)], ['high', 'low']],
  ['left to right whatever the stream order', [item('3', 300, 500), item('1', 100, 500), item('2', 200, 500)], ['1 2 3']],
  ['items without text or matrix are passed over', [{ str: 'x' }, { type: 'beginMarkedContent' }, item('', 5, 9), item('kept', 1, 9)], ['kept']],
  ['an all-blank line stays as an empty line', [item('  ', 1, 600), item('Total', 1, 500)], ['', 'Total']],
])('%s', (_, items, lines) => {
  expect(pageLines(items)).toEqual(lines);
});

