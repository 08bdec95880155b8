// Small readers for the service's loosely typed records. The service mixes casings and sends numbers
// both as numbers and as numeric text; a reader never throws and never requires a field.

export type Json = Record<string, unknown>;

export function isObject(value: unknown): value is Json {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Neither null nor missing; zero, "" and false count as present. */
export function isPresent(value: unknown): boolean {
  return value !== null && value !== undefined;
}

/** The detail page treats 0, "", false and whitespace-only text as "not known". */
export function isKnown(value: unknown): boolean {
  if (value === null || value === undefined || value === false || value === 0) return false;
  if (typeof value === 'string') return value.trim() !== '';
  if (typeof value === 'number') return !Number.isNaN(value);
  return true;
}

export function firstPresent(source: unknown, keys: readonly string[]): unknown {
  if (!isObject(source)) return undefined;
  for (const key of keys) {
    if (isPresent(source[key])) return source[key];
  }
  return undefined;
}

export function firstKnown(source: unknown, keys: readonly string[]): unknown {
  if (!isObject(source)) return undefined;
  for (const key of keys) {
    if (isKnown(source[key])) return source[key];
  }
  return undefined;
}

/** A finite number from a number or numeric text; anything else is undefined. */
export function toNumber(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value === 'string' && value.trim() !== '') {
    const n = Number(value.trim());
    return Number.isFinite(n) ? n : undefined;
  }
  return undefined;
}

/** A number that counts as known on the detail page (non-zero). */
export function knownNumber(value: unknown): number | undefined {
  const n = toNumber(value);
  return n === undefined || n === 0 ? undefined : n;
}

export function toText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

export function knownText(value: unknown): string | undefined {
  const text = toText(value).trim();
  return text === '' ? undefined : text;
}

/** JSON text fields: an already-parsed value passes through; text that does not parse is missing. */
export function parseJsonField(value: unknown): unknown {
  if (typeof value !== 'string') return isPresent(value) ? value : undefined;
  if (value.trim() === '') return undefined;
  try {
    return JSON.parse(value) as unknown;
  } catch {
    return undefined;
  }
}

export function textList(value: unknown): string[] {
  const parsed = parseJsonField(value);
  if (!Array.isArray(parsed)) return [];
  return parsed.map((item) => toText(item).trim()).filter((item) => item !== '');
}
