// The writer with PDFKit's Node build, read back with pdf.js.
import { PDFDocument } from 'pdfkit';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { describe, expect, it } from 'vitest';
import { pageSummaries, readBackPdf } from '../testing/pdfReadBack.js';
import { FIXTURE_FIRM, fixturePackage } from '../testing/statementsFixture.js';
import { pdfText, renderStatementsPdf } from './statementsPdf.js';

const PART_HEADINGS = [
  'DIRECTORS’ REPORT',
  'STATEMENT BY DIRECTORS',
  'STATUTORY DECLARATION',
  'INDEPENDENT AUDITORS’ REPORT TO THE MEMBERS OF',
  'STATEMENT OF FINANCIAL POSITION',
  'STATEMENT OF COMPREHENSIVE INCOME',
  'STATEMENT OF CHANGES IN EQUITY',
  'STATEMENT OF CASH FLOWS',
  'NOTES TO THE FINANCIAL STATEMENTS',
];
const STATEMENT_NOTE = 'The annexed notes form an integral part of these financial statements.';
const HEADER_LINE = 'Financial Report for the financial period ended 31 December 2025';

async function render(options) {
  const result = fixturePackage(options);
  const blob = await renderStatementsPdf(result, { firm: FIXTURE_FIRM }, PDFDocument);
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const { title, pages } = await readBackPdf(getDocument, bytes);
  return { blob, bytes, title, pages: pageSummaries(pages) };
}

// Where each part starts and where each footer stands, by page index.
function layout(pages) {
  const starts = PART_HEADINGS.map((heading) => pages.findIndex((page) => page.text.includes(heading)));
  const footers = pages.flatMap((page, index) => (page.footerPage === null ? [] : [{ index, page: page.footerPage }]));
  return { starts, footers };
}

function expectSoundLayout(pages) {
  expect(pages.every((page) => page.watermark)).toBe(true);
  expect(pages.every((page) => page.text.some((text) => text.trim() !== ''))).toBe(true);
  const { starts, footers } = layout(pages);
  expect(starts.every((start, i) => start > (starts[i - 1] ?? 1))).toBe(true);
  expect(footers.map((footer) => footer.page)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
  // Each part's footer on its last page: the page before the next part starts,
  // and the closing page last.
  expect(footers.slice(0, 8).map((footer) => footer.index)).toEqual(starts.slice(1).map((start) => start - 1));
  expect(footers[8].index).toBe(pages.length - 2);
  expect(footers[9].index).toBe(pages.length - 1);
  expect(pages[0].footerPage).toBeNull();
  expect(pages[1].footerPage).toBeNull();
  // The running header opens the contents and each part, and nothing else.
  const headed = pages.flatMap((page, index) => (page.text.includes(HEADER_LINE) ? [index] : []));
  expect(headed).toEqual([1, ...starts]);
  return { starts, footers };
}

// Rendering and reading back take a few seconds on a busy machine.
describe('renderStatementsPdf', { timeout: 60_000 }, () => {
  it('draws a typical package on sixteen pages', async () => {
    const { blob, bytes, title, pages } = await render();
    expect(blob.type).toBe('application/pdf');
    expect(title).toBe('Sinar Harapan Trading Sdn Bhd — Draft Financial Statements');
    expect(pages).toHaveLength(16);
    const { footers } = expectSoundLayout(pages);
    expect(pages[0].text).toEqual(expect.arrayContaining(['Financial Report', '31 December 2025', 'Tan & Rahman PLT', 'Tel: 03-2711 0000']));
    expect(pages[1].text).toEqual(expect.arrayContaining(['Contents', 'Directors’ Report', '1', 'Notes to the Financial Statements', '13']));
    expect(pages[pages.length - 1].text).toContain('DRAFT');
    // The statements carry their note above the footer; other parts only the footer line.
    const notedPages = footers.filter((footer) => pages[footer.index].text.includes(STATEMENT_NOTE)).map((footer) => footer.page);
    expect(notedPages).toEqual([5, 6, 7, 8]);
    expect(pages.every((page) => page.footerCompany === null || page.footerCompany === 'Sinar Harapan Trading Sdn Bhd')).toBe(true);
    // The watermark's fill opacity.
    expect(new TextDecoder('latin1').decode(bytes)).toMatch(/\/ca 0\.08\b/);
  });

  it('continues a long statement on pages without header or footer', async () => {
    const { pages } = await render({ bsItems: 300 });
    expect(pages).toHaveLength(22);
    const { starts } = expectSoundLayout(pages);
    const position = starts[4];
    const continuation = pages.slice(position + 1, starts[5]);
    expect(continuation).toHaveLength(7);
    expect(continuation.slice(0, -1).every((page) => page.footerPage === null && !page.text.includes(HEADER_LINE))).toBe(true);
    expect(continuation.at(-1)).toMatchObject({ footerPage: 5 });
    expect(continuation.at(-1).text).toContain('TOTAL EQUITY AND LIABILITIES');
  });

  it('writes "Company" in the title and an empty name in header and footer when the company has none', async () => {
    const { title, pages } = await render({ company: '' });
    expect(title).toBe('Company — Draft Financial Statements');
    expect(pages.filter((page) => page.footerPage !== null).every((page) => page.footerCompany === '')).toBe(true);
    expect(pages[0].text).toContain('[Company Name]');
  });

  it('replaces characters the standard fonts lack, visibly', async () => {
    const { title, pages } = await render({ company: 'Syarikat 中文 😀 Sdn Bhd' });
    expect(title).toBe('Syarikat 中文 😀 Sdn Bhd — Draft Financial Statements');
    expect(pages.filter((page) => page.footerPage !== null).every((page) => page.footerCompany === 'Syarikat ?? ? Sdn Bhd')).toBe(true);
    expectSoundLayout(pages);
  });

  it('refuses a package that was not issued', async () => {
    await expect(renderStatementsPdf({ ok: false, verdict: 'RED' }, {}, PDFDocument)).rejects.toThrow('Only an issued statements package can be rendered.');
  });
});

describe('pdfText', () => {
  it.each([
    ['Chong 中文', 'Chong ??'],
    ['a😀b', 'a?b'],
    ['Directors’ — “€” café', 'Directors’ — “€” café'],
    ['tab\there\r', 'tab here '],
    ['line\nbreak', 'line\nbreak'],
    ['\u0000\uD800', '??'],
    [null, ''],
    [12.5, '12.5'],
  ])('%j is drawn as %j', (text, drawn) => {
    expect(pdfText(text)).toBe(drawn);
  });
});
