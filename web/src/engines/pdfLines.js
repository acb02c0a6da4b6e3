// Text lines of one PDF page from its text items (pdf.js getTextContent):
// items on the same baseline, to the nearest whole point, form one line,
// read left to right; lines run from the top of the page down.
export function pageLines(items) {
  const rows = new Map();
  for (const item of items) {
    if (typeof item?.str !== 'string' || item.str === '' || !Array.isArray(item.transform)) continue;
    const height = Math.round(item.transform[5]);
    if (!rows.has(height)) rows.set(height, []);
    rows.get(height).push({ x: item.transform[4], text: item.str });
  }
  // PDF heights grow upwards, so the top line has the largest height.
  return [...rows.entries()]
    .sort(([a], [b]) => b - a)
    .map(([, row]) => row.sort((a, b) => a.x - b.x).map(({ text }) => text).join(' ').trim());
}

