import { sessionStorageKeys } from '../../core/api';
import { weekdays } from '../../core/format';
import { dayNumber, marketNow, secondOfDay, weekday, DAY_MS } from './clock';
import { dayStart, parseIpoDate } from './dates';

export type IpoStatus = 'OPEN' | 'UPCOMING' | 'CLOSED';
export type Board = 'SME' | 'MAIN';

export const URGENT_MS = 15 * 60 * 1000;
export const CLOSING_WARNING_MS = 10 * 60 * 1000;

/** "SME" in any casing is the SME board; everything else, including nothing, is mainboard. */
export function boardOf(subType: unknown): Board {
  return typeof subType === 'string' && subType.trim().toUpperCase() === 'SME' ? 'SME' : 'MAIN';
}

const END_TIME = /^(\d{1,2}):(\d{2})(?::(\d{2}))?$/;

/** Seconds after midnight at which bidding closes on the last day. */
export function closeSecondOfDay(dailyEndTime: unknown, board: Board): number {
  if (typeof dailyEndTime === 'string') {
    const m = END_TIME.exec(dailyEndTime.trim());
    if (m) {
      const h = Number(m[1]);
      const min = Number(m[2]);
      const s = Number(m[3] ?? 0);
      if (h <= 23 && min <= 59 && s <= 59) return h * 3600 + min * 60 + s;
    }
  }
  return board === 'SME' ? 16 * 3600 : 17 * 3600;
}

export interface StatusInput {
  biddingStartDate?: unknown;
  biddingEndDate?: unknown;
  /** The service's status hint ("Open", "Upcoming", "Closed"/"Close"), or the status derived earlier. */
  hint?: unknown;
  board: Board;
  dailyEndTime?: unknown;
}

/** Opening is the service's word; closing is decided by the clock. `now` is a market wall-clock value. */
export function ipoStatus(input: StatusInput, now: number = marketNow()): IpoStatus {
  const hint = typeof input.hint === 'string' ? input.hint.trim().toUpperCase() : '';
  if (hint === 'CLOSED' || hint === 'CLOSE') return 'CLOSED';
  const mayOpen = hint === '' || hint === 'OPEN';
  const notClosed: IpoStatus = mayOpen ? 'OPEN' : 'UPCOMING';

  const end = dayStart(input.biddingEndDate);
  if (end === undefined) return notClosed;
  const today = dayNumber(now);
  const endDay = dayNumber(end);
  if (today === endDay) {
    return secondOfDay(now) >= closeSecondOfDay(input.dailyEndTime, input.board) ? 'CLOSED' : notClosed;
  }
  if (today > endDay) return 'CLOSED';
  const start = dayStart(input.biddingStartDate);
  if (start !== undefined && today >= dayNumber(start) && mayOpen) return 'OPEN';
  return 'UPCOMING';
}

/** Milliseconds left until bidding closes, only on the last day; never below 0. */
export function closingCountdownMs(
  input: Pick<StatusInput, 'biddingEndDate' | 'board' | 'dailyEndTime'>,
  now: number = marketNow(),
): number | undefined {
  const end = dayStart(input.biddingEndDate);
  if (end === undefined || dayNumber(now) !== dayNumber(end)) return undefined;
  const closeAt = end + closeSecondOfDay(input.dailyEndTime, input.board) * 1000;
  return Math.max(0, closeAt - now);
}

/** "3d 4h 0m 9s", "2h 5m 0s", "5m 12s", "42s": leading zero units left out. */
export function countdownLabel(remainingMs: number): string {
  let left = Math.max(0, Math.floor(remainingMs / 1000));
  const units: [number, string][] = [];
  for (const [size, unit] of [
    [86400, 'd'],
    [3600, 'h'],
    [60, 'm'],
  ] as const) {
    units.push([Math.floor(left / size), unit]);
    left %= size;
  }
  units.push([left, 's']);
  const first = units.findIndex(([n]) => n > 0);
  return units
    .slice(first === -1 ? units.length - 1 : first)
    .map(([n, u]) => `${n}${u}`)
    .join(' ');
}

export const isUrgent = (remainingMs: number | undefined): boolean =>
  remainingMs !== undefined && remainingMs <= URGENT_MS;

export const isClosingWarning = (remainingMs: number | undefined): boolean =>
  remainingMs !== undefined && remainingMs > 0 && remainingMs <= CLOSING_WARNING_MS;

/**
 * Session key that marks an IPO's opening day as already highlighted, or undefined when the IPO
 * did not open today.
 */
export function freshOpenKey(symbol: unknown, biddingStartDate: unknown, now: number = marketNow()): string | undefined {
  const start = parseIpoDate(biddingStartDate);
  const startDay = dayStart(biddingStartDate);
  if (!start || startDay === undefined || dayNumber(startDay) !== dayNumber(now)) return undefined;
  const sym = typeof symbol === 'string' || typeof symbol === 'number' ? String(symbol) : '';
  return `${sessionStorageKeys.freshOpenPrefix}${sym}_${start.year}-${start.month}-${start.day}`;
}

/** True once per browsing session for an IPO that opened today; storage failures count as "not yet". */
export function claimFreshOpen(key: string | undefined): boolean {
  if (!key) return false;
  try {
    if (window.sessionStorage.getItem(key) !== null) return false;
    window.sessionStorage.setItem(key, '1');
  } catch {
    // The highlight is decorative: without storage it simply plays.
  }
  return true;
}

const OPEN_SECOND = 10 * 3600;
const CLOSE_SECOND = 17 * 3600;

/** When the exchange next takes bids, or undefined inside market hours (10:00-17:00, Mon-Fri, India). */
export function nextMarketWindow(now: number = marketNow()): string | undefined {
  const dow = weekday(now);
  const sec = secondOfDay(now);
  const weekend = dow === 0 || dow === 6;
  if (!weekend && sec >= OPEN_SECOND && sec < CLOSE_SECOND) return undefined;
  let ahead: number;
  if (dow === 6) ahead = 2;
  else if (dow === 0) ahead = 1;
  else if (sec >= CLOSE_SECOND) ahead = dow === 5 ? 3 : 1;
  else ahead = 0;
  if (ahead === 0) return 'today at 10:00 AM';
  if (ahead === 1) return 'tomorrow at 10:00 AM';
  return `on ${weekdays[weekday(now + ahead * DAY_MS)] ?? ''} at 10:00 AM`;
}
