// ISIN check digit: letters become two digits (A = 10 … Z = 35), then the Luhn sum with the rightmost digit of
// the payload doubled.

/** The check digit of the first 11 characters of an ISIN. */
export function isinCheckDigit(payload: string): string {
  let digits = '';
  for (const c of payload) digits += /\d/.test(c) ? c : String(c.charCodeAt(0) - 55);
  let sum = 0;
  let twice = true;
  for (let i = digits.length - 1; i >= 0; i -= 1, twice = !twice) {
    let d = Number(digits[i]);
    if (twice) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
  }
  return String((10 - (sum % 10)) % 10);
}

/** Two letters, nine letters or digits and a check digit that agrees. */
export function isValidIsin(isin: string): boolean {
  const text = isin.trim().toUpperCase();
  return /^[A-Z]{2}[A-Z0-9]{9}\d$/.test(text) && isinCheckDigit(text.slice(0, 11)) === text[11];
}
