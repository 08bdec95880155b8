import { indiaFields, wallMs, type WallFields } from './clock';

/**
 * A calendar date (with a time of day when the text carried one), as wall-clock fields in India.
 * Parsing never throws: anything that is not a date gives undefined and counts as missing.
 */
export type ParsedDate = WallFields;

const ISO_DATE_TIME =
  /^(\d{4})-(\d{1,2})-(\d{1,2})T(\d{1,2})(?::(\d{1,2})(?::(\d{1,2})(?:[.,]\d+)?)?)?\s*(Z|[+-]\d{2}:?\d{2})?$/i;

function isRealDate(year: number, month: number, day: number): boolean {
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= new Date(Date.UTC(year, month, 0)).getUTCDate();
}

function parseIso(text: string): ParsedDate | undefined {
  const m = ISO_DATE_TIME.exec(text);
  if (!m) {
    // Other ISO forms the engine understands (e.g. week-less extended years) still name an instant.
    const instant = Date.parse(text);
    return Number.isFinite(instant) ? indiaFields(instant) : undefined;
  }
  const [year, month, day, hour] = [m[1], m[2], m[3], m[4]].map(Number) as [number, number, number, number];
  const minute = Number(m[5] ?? 0);
  const second = Number(m[6] ?? 0);
  if (!isRealDate(year, month, day) || hour > 23 || minute > 59 || second > 59) return undefined;
  const fields = { year, month, day, hour, minute, second };
  if (!m[7]) return fields;
  // A time with a zone names an instant: read it as the India wall clock.
  const zone = m[7].toUpperCase();
  let offsetMin = 0;
  if (zone !== 'Z') {
    const sign = zone.startsWith('-') ? -1 : 1;
    const digits = zone.slice(1).replace(':', '');
    offsetMin = sign * (Number(digits.slice(0, 2)) * 60 + Number(digits.slice(2)));
  }
  return indiaFields(wallMs(fields) - offsetMin * 60_000);
}

// Lists repeat the same few date texts many times over (every card reads each date several times), so
// results are kept by text. Cached results are frozen; callers only read them.
const cache = new Map<string, Readonly<ParsedDate> | null>();
const CACHE_LIMIT = 4096;

/**
 * Dates from the service: ISO date-times ("2025-08-12T00:00:00"), year-month-day and
 * day-month-year. Zero parts, impossible days (31-02-2025) and any other text are no date.
 */
export function parseIpoDate(value: unknown): Readonly<ParsedDate> | undefined {
  if (typeof value !== 'string') return undefined;
  let parsed = cache.get(value);
  if (parsed === undefined) {
    if (cache.size >= CACHE_LIMIT) cache.clear();
    const fresh = parseText(value);
    parsed = fresh ? Object.freeze(fresh) : null;
    cache.set(value, parsed);
  }
  return parsed ?? undefined;
}

const digitAt = (text: string, at: number): number => {
  const d = text.charCodeAt(at) - 48;
  return d >= 0 && d <= 9 ? d : NaN;
};
const twoDigits = (text: string, at: number): number => digitAt(text, at) * 10 + digitAt(text, at + 1);

/**
 * "2025-08-12T09:15:00", the service's own shape, read by position: a list of a few hundred IPOs carries
 * several hundred such texts, each read once when its cards are made. Any other shape gives null.
 */
function serviceDateTime(text: string): ParsedDate | undefined | null {
  if (text.length !== 19 || text[4] !== '-' || text[7] !== '-' || text[10] !== 'T' || text[13] !== ':' || text[16] !== ':') return null;
  const year = twoDigits(text, 0) * 100 + twoDigits(text, 2);
  const month = twoDigits(text, 5);
  const day = twoDigits(text, 8);
  const hour = twoDigits(text, 11);
  const minute = twoDigits(text, 14);
  const second = twoDigits(text, 17);
  // A character that is no digit leaves NaN: the general reader decides.
  if (Number.isNaN(year + month + day + hour + minute + second)) return null;
  if (!isRealDate(year, month, day) || hour > 23 || minute > 59 || second > 59) return undefined;
  return { year, month, day, hour, minute, second };
}

function parseText(value: string): ParsedDate | undefined {
  const text = value.trim();
  if (text === '') return undefined;
  const fixed = serviceDateTime(text);
  if (fixed !== null) return fixed;
  if (text.includes('T')) return parseIso(text);
  const parts = text.split('-');
  if (parts.length !== 3 || !parts.every((p) => /^\d+$/.test(p))) return undefined;
  const [a, b, c] = parts as [string, string, string];
  const [year, month, day] = a.length === 4 ? [Number(a), Number(b), Number(c)] : [Number(c), Number(b), Number(a)];
  if (year === 0 || month === 0 || day === 0 || !isRealDate(year, month, day)) return undefined;
  return { year, month, day, hour: 0, minute: 0, second: 0 };
}

/** Wall-clock milliseconds of the start of the parsed day, or undefined. */
export function dayStart(value: unknown): number | undefined {
  const d = parseIpoDate(value);
  return d ? Date.UTC(d.year, d.month - 1, d.day) : undefined;
}
