// Ringgit amounts inside the report engine: numbers rounded to two decimals,
// written with "," grouping and exactly two decimals.

export function round2(value) {
  if (!Number.isFinite(value)) return 0;
  return Math.round((value + Number.EPSILON) * 100) / 100;
}

const AMOUNT_FORMAT = new Intl.NumberFormat('en-MY', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

// null and anything not a finite number count as 0; -0 is written as 0.00.
export function formatAmount(value) {
  const number = typeof value === 'number' && Number.isFinite(value) ? value : 0;
  return AMOUNT_FORMAT.format(number === 0 ? 0 : number);
}
