// The client's company name and entity type, guessed from the title lines of
// a ledger or statement.
const SUFFIX = /\b(SDN\.?\s+BHD|SENDIRIAN\s+BERHAD|BHD|BERHAD|PLT|PERKONGSIAN\s+LIABILITI\s+TERHAD|LLP|ENTERPRISE|TRADING)\b/i;
const CODE_TOKEN = /^[A-Z0-9][A-Z0-9 _./-]*\/(?=[A-Z0-9])[A-Z0-9]*\s+/i;
const REGISTRATION = /\s*\(\s*\d{4,}-\s*[A-Z]\s*\)\s*$/i;
const ENDS_WITH_PAGE = /\bPAGE\s*:?\s*\d+\s*$/i;
const PAGE_MARK = /\s*PAGE\s*:?\s*\d+\s*$/i;
const LONGEST_LINE = 120;

// Drops a leading account code ("3000/000 ") and a trailing registration
// number ("(123456-X)").
function cleaned(text) {
  return text.replace(CODE_TOKEN, '').replace(REGISTRATION, '').trim();
}

const named = (text) => (text !== '' && SUFFIX.test(text) ? text : null);

export function detectCompanyName(lines) {
  const candidates = lines
    .map((line) => String(line ?? '').trim())
    .filter((line) => line !== '' && line.length <= LONGEST_LINE && SUFFIX.test(line));

  // A report header ("XYZ SDN BHD   Page 1") names the company most reliably.
  for (const line of candidates) {
    if (!ENDS_WITH_PAGE.test(line)) continue;
    const name = named(cleaned(line.replace(PAGE_MARK, '').trim()));
    if (name) return name;
  }
  for (const line of candidates) {
    const afterLabel = line.slice(line.lastIndexOf(':') + 1);
    const name = named(cleaned(afterLabel.replace(/\s{2,}/g, ' ').trim()));
    if (name) return name;
  }
  return null;
}

export function entityTypeFromName(name) {
  if (!name) return null;
  if (/\bSDN\.?\s+BHD\b|\bSENDIRIAN\b/i.test(name)) return 'Sdn Bhd';
  if (/\bPLT\b|\bPERKONGSIAN\b|\bLLP\b/i.test(name)) return 'PLT';
  return null;
}
