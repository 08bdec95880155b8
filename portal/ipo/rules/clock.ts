/**
 * The market clock: every IPO rule reads "now" as the wall-clock time in India, corrected by the
 * offset between the service's clock and ours (measured once per browsing session by the frame).
 *
 * Wall-clock values are carried as "wall milliseconds": the India calendar fields encoded with
 * Date.UTC, so they compare and subtract as plain numbers and never depend on the machine's zone.
 */
import { readSession, sessionStorageKeys } from '../../core/api';
import { dateFields, indiaTimeZone } from '../../core/format';

export const MARKET_TIME_ZONE = indiaTimeZone;
const DAY_MS = 86_400_000;

declare global {
  interface Window {
    __netTimeOffset?: number;
  }
}

/** Calendar fields of a wall-clock moment (month 1..12). */
export interface WallFields {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
}

/** Milliseconds to add to the local clock; 0 when no offset was measured. */
export function netTimeOffset(): number {
  if (typeof window === 'undefined') return 0;
  const current = window.__netTimeOffset;
  if (typeof current === 'number' && Number.isFinite(current)) return current;
  const stored = readSession(sessionStorageKeys.netTimeOffset);
  if (stored === null) return 0;
  const parsed = parseInt(stored, 10);
  if (!Number.isFinite(parsed)) return 0;
  window.__netTimeOffset = parsed;
  return parsed;
}

/** India calendar fields of an instant (epoch milliseconds). */
export function indiaFields(instantMs: number): WallFields {
  const { year, month, day, hour, minute, second } = dateFields(instantMs, indiaTimeZone);
  return { year, month, day, hour, minute, second };
}

export function wallMs(f: WallFields): number {
  return Date.UTC(f.year, f.month - 1, f.day, f.hour, f.minute, f.second);
}

export function fieldsOfWall(wall: number): WallFields {
  const d = new Date(wall);
  return {
    year: d.getUTCFullYear(),
    month: d.getUTCMonth() + 1,
    day: d.getUTCDate(),
    hour: d.getUTCHours(),
    minute: d.getUTCMinutes(),
    second: d.getUTCSeconds(),
  };
}

/** Whole days since 1970-01-01 of a wall-clock value; equal numbers mean the same India day. */
export function dayNumber(wall: number): number {
  return Math.floor(wall / DAY_MS);
}

/** Seconds since midnight of a wall-clock value. */
export function secondOfDay(wall: number): number {
  return Math.floor((wall - dayNumber(wall) * DAY_MS) / 1000);
}

/** 0 = Sunday … 6 = Saturday. */
export function weekday(wall: number): number {
  return new Date(wall).getUTCDay();
}

/** The wall-clock "now" of the market, from an instant (defaults to the corrected local clock). */
export function marketNow(instantMs: number = Date.now() + netTimeOffset()): number {
  // India is a whole number of minutes from UTC, so the sub-second part carries over unchanged.
  const subSecond = ((instantMs % 1000) + 1000) % 1000;
  return wallMs(indiaFields(instantMs)) + subSecond;
}

export { DAY_MS };
