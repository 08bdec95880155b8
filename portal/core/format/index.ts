// Shared display formats. Dates and times are assembled from parts here, and only here: the shell's
// Chrome 102 and current Chromium print different whole patterns for the same en-IN options
// ("12-Aug-2026" against "12 Aug 2026"), while their parts agree. Number grouping agrees in both.

export const dash = '—';

export const monthsShort = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'] as const;
export const weekdays = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'] as const;

export const indiaTimeZone = 'Asia/Kolkata';

/** Calendar fields of an instant. `month` is 1–12, `hour` 0–23, `weekday` 0 (Sunday) – 6. */
export interface DateFields {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
  weekday: number;
}

const fieldFormats = new Map<string, Intl.DateTimeFormat>();

function fieldFormat(timeZone: string): Intl.DateTimeFormat {
  let format = fieldFormats.get(timeZone);
  if (!format) {
    format = new Intl.DateTimeFormat('en-US', {
      timeZone,
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
      weekday: 'short',
      hourCycle: 'h23',
    });
    fieldFormats.set(timeZone, format);
  }
  return format;
}

const weekdayIndex: Record<string, number> = { Sun: 0, Mon: 1, Tue: 2, Wed: 3, Thu: 4, Fri: 5, Sat: 6 };

/**
 * The calendar fields of `instant` in `timeZone` (default: the local zone). Some engines print midnight as
 * hour 24 even with h23, hence the modulo.
 */
export function dateFields(instant: Date | number, timeZone?: string): DateFields {
  const date = typeof instant === 'number' ? new Date(instant) : instant;
  if (!timeZone) {
    return {
      year: date.getFullYear(),
      month: date.getMonth() + 1,
      day: date.getDate(),
      hour: date.getHours(),
      minute: date.getMinutes(),
      second: date.getSeconds(),
      weekday: date.getDay(),
    };
  }
  const fields: DateFields = { year: 0, month: 0, day: 0, hour: 0, minute: 0, second: 0, weekday: 0 };
  for (const part of fieldFormat(timeZone).formatToParts(date)) {
    switch (part.type) {
      case 'year':
      case 'month':
      case 'day':
      case 'minute':
      case 'second':
        fields[part.type] = Number(part.value);
        break;
      case 'hour':
        fields.hour = Number(part.value) % 24;
        break;
      case 'weekday':
        fields.weekday = weekdayIndex[part.value] ?? 0;
        break;
      default:
        break;
    }
  }
  return fields;
}

/** English ordinal suffix of a day: 1st, 2nd, 3rd, 4th … 11th, 12th, 13th … 21st, 22nd, 23rd. */
export function ordinalSuffix(day: number): string {
  const lastTwo = day % 100;
  if (lastTwo >= 11 && lastTwo <= 13) return 'th';
  switch (day % 10) {
    case 1:
      return 'st';
    case 2:
      return 'nd';
    case 3:
      return 'rd';
    default:
      return 'th';
  }
}

function pad2(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

function isValidDate(date: Date): boolean {
  return !Number.isNaN(date.getTime());
}

export interface DateTextOptions {
  /** 12th Aug 2026 instead of 12 Aug 2026. */
  ordinal?: boolean;
  /** Time zone whose calendar day is shown; default the local zone. */
  timeZone?: string;
}

/** "12 Aug 2026" (or "12th Aug 2026"); "—" for an invalid date. */
export function formatDate(instant: Date | number, options: DateTextOptions = {}): string {
  const date = typeof instant === 'number' ? new Date(instant) : instant;
  if (!isValidDate(date)) return dash;
  const f = dateFields(date, options.timeZone);
  return `${f.day}${options.ordinal ? ordinalSuffix(f.day) : ''} ${monthsShort[f.month - 1]} ${f.year}`;
}

/** "12th Aug" (day with suffix and short month, no year). */
export function formatDayMonth(fields: Pick<DateFields, 'day' | 'month'>, ordinal = true): string {
  return `${fields.day}${ordinal ? ordinalSuffix(fields.day) : ''} ${monthsShort[fields.month - 1]}`;
}

export interface TimeTextOptions {
  timeZone?: string;
  /** "03:05 PM" instead of "3:05 PM". */
  padHour?: boolean;
  seconds?: boolean;
}

/** 12-hour time: "3:05 PM" (12:xx is PM, 0:xx is 12:xx AM). */
export function formatTime(instant: Date | number, options: TimeTextOptions = {}): string {
  const date = typeof instant === 'number' ? new Date(instant) : instant;
  if (!isValidDate(date)) return dash;
  const f = dateFields(date, options.timeZone);
  return formatClock(f.hour, f.minute, options.seconds ? f.second : undefined, options.padHour);
}

/** 12-hour text of a wall-clock time given as fields: (17, 0) → "5:00 PM". */
export function formatClock(hour: number, minute: number, second?: number, padHour = false): string {
  const h12 = hour % 12 === 0 ? 12 : hour % 12;
  const hourText = padHour ? pad2(h12) : String(h12);
  const secondText = second === undefined ? '' : `:${pad2(second)}`;
  return `${hourText}:${pad2(minute)}${secondText} ${hour < 12 ? 'AM' : 'PM'}`;
}

/** "12 Aug 2026, 3:05 PM"; options apply to both halves. */
export function formatDateTime(instant: Date | number, options: DateTextOptions & TimeTextOptions = {}): string {
  const date = typeof instant === 'number' ? new Date(instant) : instant;
  if (!isValidDate(date)) return dash;
  return `${formatDate(date, options)}, ${formatTime(date, options)}`;
}

const numberFormats = new Map<string, Intl.NumberFormat>();

function indianNumberFormat(minFraction: number, maxFraction: number): Intl.NumberFormat {
  const key = `${minFraction}:${maxFraction}`;
  let format = numberFormats.get(key);
  if (!format) {
    format = new Intl.NumberFormat('en-IN', { minimumFractionDigits: minFraction, maximumFractionDigits: maxFraction });
    numberFormats.set(key, format);
  }
  return format;
}

function toNumber(value: unknown): number {
  if (typeof value === 'number') return value;
  if (typeof value === 'string' && value.trim() !== '') return Number(value);
  return Number.NaN;
}

/** Indian digit grouping (12,34,567); "—" for anything that is not a finite number. */
export function formatIndianNumber(value: unknown, minFraction = 0, maxFraction = minFraction > 3 ? minFraction : 3): string {
  const n = toNumber(value);
  if (!Number.isFinite(n)) return dash;
  return indianNumberFormat(minFraction, maxFraction).format(n);
}

/** "₹1,48,200"; fractions shown up to two places only when present. "—" when not a finite number. */
export function formatRupees(value: unknown, fractionDigits?: number): string {
  const n = toNumber(value);
  if (!Number.isFinite(n)) return dash;
  const min = fractionDigits ?? 0;
  const max = fractionDigits ?? 2;
  return `₹${indianNumberFormat(min, max).format(n)}`;
}

/** A rupee crore amount: "₹1,250.00 Cr". */
export function formatCrores(value: unknown): string {
  const n = toNumber(value);
  if (!Number.isFinite(n)) return dash;
  return `₹${indianNumberFormat(2, 2).format(n)} Cr`;
}

/** Rupees shortened with Cr (10^7), L (10^5) and K (10^3), up to two decimals: "₹1.25 Cr", "₹4.5 L", "₹950". */
export function formatCompactRupees(value: unknown): string {
  const n = toNumber(value);
  if (!Number.isFinite(n)) return dash;
  const abs = Math.abs(n);
  const units: [number, string][] = [
    [1e7, ' Cr'],
    [1e5, ' L'],
    [1e3, ' K'],
  ];
  for (const [size, unit] of units) {
    if (abs >= size) return `₹${indianNumberFormat(0, 2).format(n / size)}${unit}`;
  }
  return `₹${indianNumberFormat(0, 2).format(n)}`;
}

/** A percentage with fixed decimals and a "+" only above zero: "+18.42%", "-4.10%", "0.00%". */
export function formatSignedPercent(value: unknown, fractionDigits = 2): string {
  const n = toNumber(value);
  if (!Number.isFinite(n)) return dash;
  const fixed = n.toFixed(fractionDigits);
  // A tiny negative value rounds to zero: show "0.00%", not "-0.00%".
  const text = Number(fixed) === 0 ? fixed.replace('-', '') : fixed;
  return `${n > 0 && Number(fixed) !== 0 ? '+' : ''}${text}%`;
}
