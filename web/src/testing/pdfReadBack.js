// Reads a PDF back with pdf.js: its title and each page's text runs. The
// caller passes pdf.js's getDocument (Node's legacy build or the browser's).
// pdf.js takes over the buffer it is given, so it reads a copy.
export async function readBackPdf(getDocument, bytes) {
  const pdf = await getDocument({ data: bytes.slice(), isEvalSupported: false, verbosity: 0 }).promise;
  try {
    const { info } = await pdf.getMetadata();
    const pages = [];
    for (let number = 1; number <= pdf.numPages; number += 1) {
      const page = await pdf.getPage(number);
      const content = await page.getTextContent();
      pages.push(content.items.filter((item) => 'str' in item).map((item) => ({ str: item.str, transform: item.transform })));
    }
    return { title: info?.Title ?? null, pages };
  } finally {
    await pdf.destroy();
  }
}

const FOOTER = /^DRAFT — (.*) — Page (\d+)$/;

// What the writer's checks look at on each page: the rotated watermark, the
// footer's page number, and the text that is neither.
export function pageSummaries(pages) {
  return pages.map((items) => {
    const watermark = items.some((item) => item.str === 'DRAFT' && Math.abs(item.transform[1]) > 0.01);
    const footer = items.map((item) => FOOTER.exec(item.str)).find(Boolean);
    const text = items.filter((item) => !(item.str === 'DRAFT' && Math.abs(item.transform[1]) > 0.01)).map((item) => item.str);
    return {
      watermark,
      footerCompany: footer ? footer[1] : null,
      footerPage: footer ? Number(footer[2]) : null,
      text,
    };
  });
}
