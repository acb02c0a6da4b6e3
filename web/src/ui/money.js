// Sums in sen as the screens show and read them. Typed amounts are read as
// exact decimal text, never through floating point, so 1.005 is 101 sen.

const RINGGIT_GROUPS = new Intl.NumberFormat('en-MY', { maximumFractionDigits: 0, useGrouping: true });

// "-" for a negative sum, "RM ", the whole ringgit grouped by three, "." and
// the sen as two digits: 123456 → "RM 1,234.56", -5 → "-RM 0.05".
export function moneyText(cents) {
  const number = Number.isFinite(cents) ? cents : 0;
  const sign = number < 0 ? '-' : '';
  const whole = Math.round(Math.abs(number));
  const ringgit = Math.floor(whole / 100);
  const sen = whole % 100;
  return `${sign}RM ${RINGGIT_GROUPS.format(ringgit)}.${String(sen).padStart(2, '0')}`;
}

// An amount field's text of a sum: ringgit with exactly two decimals.
export function amountText(cents) {
  const number = Number.isFinite(cents) ? Math.round(cents) : 0;
  const sign = number < 0 ? '-' : '';
  const whole = Math.abs(number);
  return `${sign}${Math.floor(whole / 100)}.${String(whole % 100).padStart(2, '0')}`;
}

const DECIMAL = /^([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d{1,4}))?$/;

// A typed amount in sen, rounded to the nearest sen (halves away from zero).
// Text that is not a decimal number, or a sum too large to hold exactly, is 0.
export function centsFromAmountText(text) {
  const match = DECIMAL.exec(String(text ?? '').trim());
  if (!match) return 0;
  const [, sign, whole = '', fraction = '', exponent = '0'] = match;
  if (whole === '' && fraction === '') return 0;
  // The digits as one integer with the decimal point `point` places from the
  // right, moved two places right to count in sen.
  const digits = `${whole}${fraction}`;
  const point = fraction.length - Number(exponent) - 2;
  let sen;
  if (point <= 0) {
    sen = BigInt(digits) * 10n ** BigInt(-point);
  } else {
    const scale = 10n ** BigInt(point);
    const value = BigInt(digits);
    sen = value / scale;
    if ((value % scale) * 2n >= scale) sen += 1n;
  }
  if (sen > BigInt(Number.MAX_SAFE_INTEGER)) return 0;
  const result = Number(sen);
  return sign === '-' && result !== 0 ? -result : result;
}
