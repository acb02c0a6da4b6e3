// Which year-end working document a PDF's text is, the financial year end it
// prints, and the gatekeeper that decides whether statements can be drafted:
// all four roles present once each, with one common year end.

export const DOCUMENT_ROLES = [
  {
    key: 'trial_balance',
    label: 'Trial Balance',
    keywords: [
      { text: 'Trial Balance', lang: 'EN' },
      { text: 'Imbangan Duga', lang: 'BM' },
    ],
  },
  {
    key: 'balance_sheet',
    label: 'Balance Sheet',
    keywords: [
      { text: 'Balance Sheet', lang: 'EN' },
      { text: 'Kunci Kira-kira', lang: 'BM' },
      { text: 'Penyata Kedudukan Kewangan', lang: 'BM' },
    ],
  },
  {
    key: 'profit_loss',
    label: 'Profit and Loss',
    keywords: [
      { text: 'Profit and Loss', lang: 'EN' },
      { text: 'Profit & Loss', lang: 'EN' },
      { text: 'Statement of Profit or Loss', lang: 'EN' },
      { text: 'Income Statement', lang: 'EN' },
      { text: 'Untung Rugi', lang: 'BM' },
    ],
  },
  {
    key: 'general_ledger',
    label: 'General Ledger',
    keywords: [
      { text: 'General Ledger', lang: 'EN' },
      { text: 'Lejar Am', lang: 'BM' },
    ],
  },
];

export const MONTH_WORDS = {
  january: 1, jan: 1, february: 2, feb: 2, march: 3, mar: 3, april: 4, apr: 4, may: 5,
  june: 6, jun: 6, july: 7, jul: 7, august: 8, aug: 8, september: 9, sep: 9, sept: 9,
  october: 10, oct: 10, november: 11, nov: 11, december: 12, dec: 12,
  januari: 1, februari: 2, mac: 3, mei: 5, julai: 7, ogos: 8, disember: 12,
};

export const FYE_MARKERS = [
  'financial year ended', 'financial year', 'fiscal year ended', 'fiscal year', 'year ended',
  'year ending', 'period ended', 'as at', 'as of', 'for the year', 'tahun kewangan berakhir',
  'tahun kewangan', 'berakhir', 'tamat berakhir', 'bagi tahun',
];

export const VERDICT_LABELS = {
  RED: 'Blocked - required documents missing',
  YELLOW: 'Review required - FYE discrepancy',
  GREEN: 'Ready - all checks passed',
};

const ROLE_HEAD_CHARS = 1500;
const FYE_SCAN_CHARS = 8000;
const FYE_HEADER_CHARS = 600;

// Engines take whatever a file yielded; anything but a string counts as no text.
export const textOf = (value) => (typeof value === 'string' ? value : '');

const normaliseForRoles = (text) => text.toLowerCase().replace(/[^a-z0-9]+/g, ' ').trim();

const NORMALISED_KEYWORDS = DOCUMENT_ROLES.map((role) =>
  role.keywords.map((keyword) => ({ text: keyword.text, normalised: normaliseForRoles(keyword.text) })));

export function detectDocumentRole(text) {
  const source = textOf(text);
  if (!source) return null;
  const head = normaliseForRoles(source.slice(0, ROLE_HEAD_CHARS));
  let best = null;
  DOCUMENT_ROLES.forEach((role, index) => {
    const matched = [];
    let firstAt = Infinity;
    for (const keyword of NORMALISED_KEYWORDS[index]) {
      const at = head.indexOf(keyword.normalised);
      if (at < 0) continue;
      matched.push(keyword.text);
      firstAt = Math.min(firstAt, at);
    }
    if (matched.length === 0) return;
    const hits = matched.length;
    if (best && (hits < best.score.hits || (hits === best.score.hits && firstAt >= best.score.firstAt))) return;
    best = { key: role.key, label: role.label, matched, score: { hits, firstAt } };
  });
  return best;
}

const pad2 = (n) => String(n).padStart(2, '0');

const makeHit = (day, month, year) => ({ day, month, year, iso: `${year}-${pad2(month)}` });

// Two-digit years: below 40 is this century, 40 to 99 the last one.
function widenYear(digits) {
  const year = Number(digits);
  if (digits.length !== 2) return year;
  return year < 40 ? 2000 + year : 1900 + year;
}

const yearInRange = (year) => year >= 1990 && year <= 2100;

function monthOfWord(word) {
  const lower = word.toLowerCase().replace(/\./g, '');
  return MONTH_WORDS[lower] ?? MONTH_WORDS[lower.slice(0, 3)] ?? null;
}

// Blanks, an optional separator, blanks: written so that a long run of blanks
// is not split every possible way between two blank runs.
const MONTH_WORD_DATE = /(\d{1,2})(?:st|nd|rd|th)?\s*(?:[.\-/,]\s*)?([a-z]{3,9})\s*(?:[.\-/,]\s*)?(\d{2,4})/gi;
const NUMERIC_DATE = /\b(\d{1,2})[/.-](\d{1,2})[/.-](\d{2,4})\b/g;

export function findDates(text) {
  const source = textOf(text);
  const found = [];
  for (const match of source.matchAll(MONTH_WORD_DATE)) {
    const month = monthOfWord(match[2]);
    if (!month) continue;
    const day = Number(match[1]);
    const year = widenYear(match[3]);
    if (day >= 1 && day <= 31 && yearInRange(year)) found.push({ at: match.index, hit: makeHit(day, month, year) });
  }
  for (const match of source.matchAll(NUMERIC_DATE)) {
    const a = Number(match[1]);
    const b = Number(match[2]);
    const year = widenYear(match[3]);
    if (!yearInRange(year)) continue;
    if (b >= 1 && b <= 12 && a >= 1 && a <= 31) found.push({ at: match.index, hit: makeHit(a, b, year) });
    else if (a >= 1 && a <= 12 && b >= 1 && b <= 31) found.push({ at: match.index, hit: makeHit(b, a, year) });
  }
  // A stable sort keeps a month-word date ahead of a numeric one at the same place.
  return found.sort((x, y) => x.at - y.at).map((entry) => entry.hit);
}

const PERIOD_DECEMBER = /(?:december|disember)[,.\s]*(\d{4})/i;

export function detectFye(text) {
  const source = textOf(text);
  if (!source) return null;
  const scanned = source.slice(0, FYE_SCAN_CHARS);
  const lines = scanned.split(/\r?\n/);
  for (let i = 0; i < lines.length; i += 1) {
    const lower = lines[i].toLowerCase();
    if (!FYE_MARKERS.some((marker) => lower.includes(marker))) continue;
    const window = lines.slice(Math.max(0, i - 1), i + 5).join(' ');
    const [first] = findDates(window);
    if (first) return { ...first, source: 'marker' };
  }
  const period = PERIOD_DECEMBER.exec(scanned);
  if (period && yearInRange(Number(period[1]))) return { ...makeHit(31, 12, Number(period[1])), source: 'period' };
  const [inHeader] = findDates(source.slice(0, FYE_HEADER_CHARS));
  if (inHeader) return { ...inHeader, source: 'header' };
  const [anywhere] = findDates(scanned);
  return anywhere ? { ...anywhere, source: 'header' } : null;
}

const roleRef = (role) => ({ key: role.key, label: role.label });

export function runGatekeeper(inputs) {
  const list = Array.isArray(inputs) ? inputs : [];
  const byRole = new Map(DOCUMENT_ROLES.map((role) => [role.key, []]));
  for (const input of list) byRole.get(input?.detected?.key)?.push(input);

  const missing = DOCUMENT_ROLES.filter((role) => byRole.get(role.key).length === 0);
  const duplicated = DOCUMENT_ROLES.filter((role) => byRole.get(role.key).length > 1);
  const found = DOCUMENT_ROLES.filter((role) => byRole.get(role.key).length > 0);

  const notes = [
    ...missing.map((role) => ({ severity: 'error', role: role.label, message: `${role.label} not detected in any uploaded file.` })),
    ...duplicated.map((role) => ({
      severity: 'error',
      role: role.label,
      message: `${role.label} matched by more than one file; each role needs its own document.`,
    })),
  ];

  const firsts = found.map((role) => ({ role, file: byRole.get(role.key)[0] }));
  for (const { role, file } of firsts) {
    if (file.fye) continue;
    notes.push({
      severity: 'warning',
      role: role.key,
      label: `No FYE date found in ${file.filename}`,
      message: 'No financial-year-end header date was detected in this file.',
    });
  }

  const keys = [...new Set(firsts.filter(({ file }) => file.fye).map(({ file }) => file.fye.iso))];
  if (keys.length > 1) {
    notes.push({
      severity: 'warning',
      role: 'fye',
      label: 'FYE mismatch across documents',
      message: `Headers disagree: ${keys.join(' vs ')}.`,
    });
  }

  const withFye = firsts.filter(({ file }) => file.fye).length;
  const fyeConsistent = withFye >= 4 && keys.length === 1;
  const allFourPresent = missing.length === 0 && duplicated.length === 0;
  const fyeCanonical = keys[0] ?? null;
  let verdict = 'RED';
  if (allFourPresent) verdict = fyeConsistent ? 'GREEN' : 'YELLOW';

  return {
    verdict,
    ok: verdict === 'GREEN',
    processReady: verdict === 'GREEN',
    allFourPresent,
    fyeConsistent,
    fyeCanonical,
    foundRoles: found.map(roleRef),
    missingRoles: missing.map(roleRef),
    duplicateRoles: duplicated.map(roleRef),
    perFile: firsts.map(({ role, file }) => ({
      role: role.label,
      key: role.key,
      filename: file.filename,
      fyeRaw: file.fye ? `${file.fye.day}/${file.fye.month}/${file.fye.year}` : null,
      fyeMatched: Boolean(file.fye) && file.fye.iso === fyeCanonical,
    })),
    summary: { verdictLabel: VERDICT_LABELS[verdict], notes },
  };
}
