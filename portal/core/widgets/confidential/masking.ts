// What confidential mode does to a value. Characters are counted as code points, so names in Indian
// scripts and emoji mask as the reader sees them.

export type MaskField = 'name' | 'pan' | 'demat' | 'upi';

/** Field types pages pass; anything other than the four masked ones (e.g. `mobile`) is shown as is. */
export type FieldType = MaskField | (string & {});

export const maskFields: readonly MaskField[] = ['name', 'pan', 'demat', 'upi'];

export function isMaskField(type: string): type is MaskField {
  return (maskFields as readonly string[]).includes(type);
}

const stars = (n: number): string => '*'.repeat(Math.max(0, n));

/** First `head` and last `tail` characters kept, stars between. */
function keepEnds(chars: string[], head: number, tail: number): string {
  return chars.slice(0, head).join('') + stars(chars.length - head - tail) + chars.slice(chars.length - tail).join('');
}

function maskName(text: string): string {
  if (text.trim() === '') return text;
  return text
    .split(' ')
    .map((word) => {
      const chars = Array.from(word);
      return chars.length <= 1 ? word : keepEnds(chars, 1, 0);
    })
    .join(' ');
}

function maskPan(text: string): string {
  const chars = Array.from(text);
  return chars.length <= 5 ? stars(chars.length) : keepEnds(chars, 2, 3);
}

function maskUpiLocal(text: string): string {
  const chars = Array.from(text);
  return chars.length <= 2 ? stars(chars.length) : keepEnds(chars, 1, 1);
}

function maskUpi(text: string): string {
  const at = text.indexOf('@');
  return at < 0 ? maskUpiLocal(text) : maskUpiLocal(text.slice(0, at)) + text.slice(at);
}

function maskDemat(text: string): string {
  const chars = Array.from(text);
  const n = chars.length;
  if (n <= 2) return stars(n);
  if (n <= 6) return keepEnds(chars, 1, 1);
  const k = n >= 12 ? 4 : 2;
  return keepEnds(chars, k, k);
}

const maskers: Record<MaskField, (text: string) => string> = {
  name: maskName,
  pan: maskPan,
  upi: maskUpi,
  demat: maskDemat,
};

/** Applies the masking rule of `type` to `text`; unknown types and empty texts come back unchanged. */
export function maskText(type: FieldType, text: string): string {
  if (!text || !isMaskField(type)) return text;
  return maskers[type](text);
}
