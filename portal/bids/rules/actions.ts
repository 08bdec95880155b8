// When a bid's actions are offered, the UPI ID rule, and the refresh cooldowns kept in local storage.
import { upiIdPattern } from '../../catalogues';
import { dayNumber, secondOfDay } from '../../ipo';
import { RETAIL_LIMIT } from './lots';
import type { BidStatus } from './status';

/** Changes and cancellations stop at 16:50 India time on the last bidding day. */
export const MODIFY_CUTOFF_SECOND = 16 * 3600 + 50 * 60;

/**
 * Whether cancel and UPI change are still possible for an open IPO at market wall-clock `now`: any day before
 * the last one, and the last day before 16:50.
 */
export function modificationOpen(ipoOpen: boolean, lastDayStart: number | undefined, now: number): boolean {
  if (!ipoOpen) return false;
  if (lastDayStart === undefined) return true;
  const today = dayNumber(now);
  const last = dayNumber(lastDayStart);
  if (today < last) return true;
  return today === last && secondOfDay(now) < MODIFY_CUTOFF_SECOND;
}

/** A retail bid (up to ₹2,00,000, inclusive) may be cancelled; above that it may not. */
export const cancellable = (bidAmount: number): boolean => bidAmount <= RETAIL_LIMIT;

export const upiChangeable = (status: BidStatus): boolean => status === 'PENDING' || status === 'FAILED';

export const UPI_PATTERN = upiIdPattern;

export type UpiCheck = { ok: true; value: string } | { ok: false; message: string };

/** The new UPI ID of a bid: trimmed, valid, lower-cased and different from the current one. */
export function checkBidUpi(typed: string, current: string): UpiCheck {
  const value = typed.trim();
  if (value === '') return { ok: false, message: 'UPI ID is required' };
  if (value.toLowerCase() === current.trim().toLowerCase()) return { ok: false, message: 'New UPI ID must be different from current UPI ID' };
  if (!value.includes('@')) return { ok: false, message: 'Please enter a valid UPI ID (must contain @)' };
  if (!UPI_PATTERN.test(value)) return { ok: false, message: 'Invalid UPI ID format (e.g., name@upi).' };
  return { ok: true, value: value.toLowerCase() };
}

/** The UPI ID of an account, as the account table's update modal judges it. `same` closes without a request. */
export function checkAccountUpi(typed: string, current: string): UpiCheck | { ok: 'same' } {
  const value = typed.trim().toLowerCase();
  if (value === '') return { ok: false, message: 'UPI ID cannot be empty.' };
  if (!UPI_PATTERN.test(value)) return { ok: false, message: 'Invalid UPI ID format (e.g., name@upi).' };
  if (value === current.trim().toLowerCase()) return { ok: 'same' };
  return { ok: true, value };
}

export const COOLDOWN_MS = 15 * 60 * 1000;

export type CooldownMap = Record<string, number>;

/** A stored cooldown map; anything unreadable counts as empty. */
export function parseCooldowns(raw: string | null): CooldownMap {
  if (!raw) return {};
  try {
    const parsed: unknown = JSON.parse(raw);
    if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return {};
    const out: CooldownMap = {};
    for (const [key, value] of Object.entries(parsed as Record<string, unknown>)) {
      if (typeof value === 'number' && Number.isFinite(value)) out[key] = value;
    }
    return out;
  } catch {
    return {};
  }
}

export function inCooldown(map: CooldownMap, key: string, nowMs: number): boolean {
  const at = map[key];
  return at !== undefined && nowMs - at < COOLDOWN_MS;
}

/** The refresh-all key: the user id (or "na") and the IPO id. */
export const allSyncKey = (userId: string | null, ipoId: string): string => `${userId ?? 'na'}_${ipoId}`;

export type CancelOption = 'yes' | 'over-limit' | 'no';

export interface BidEditOptions {
  /** The UPI ID may be changed. */
  upi: boolean;
  /** Whether the bid may be withdrawn; "over-limit" when only its amount stops it. */
  cancel: CancelOption;
  /** Why part or all of the bid cannot be changed now; null when nothing stands in the way. */
  note: string | null;
}

/**
 * What the edit page lets the user do with a bid: the same rules as the card's actions (IPO open, before 16:50 on
 * the last day, not cancelled; UPI change for pending and failed bids; cancel up to ₹2,00,000).
 */
export function bidEditOptions(status: BidStatus, bidAmount: number, ipoOpen: boolean, modifiable: boolean): BidEditOptions {
  if (status === 'CANCELLED') return { upi: false, cancel: 'no', note: 'This bid has been cancelled, so it can no longer be changed.' };
  if (!ipoOpen) return { upi: false, cancel: 'no', note: 'Bidding for this IPO is not open, so the bid can no longer be changed.' };
  if (!modifiable) return { upi: false, cancel: 'no', note: 'Changes and cancellation closed at 4:50 PM IST on the last day of bidding.' };
  const upi = upiChangeable(status);
  return {
    upi,
    cancel: cancellable(bidAmount) ? 'yes' : 'over-limit',
    note: upi ? null : 'The UPI ID can be changed only while the bid is pending or has failed.',
  };
}

/** Whether the edit page has anything to offer for the bid (the card shows "Edit" only then). */
export const bidEditable = (options: BidEditOptions): boolean => options.upi || options.cancel === 'yes';

/** Whole lots in `quantity`; undefined when the lot size is unknown or does not divide it. */
export function lotCount(quantity: number, lotSize: number | undefined): number | undefined {
  if (lotSize === undefined || !(lotSize > 0) || !Number.isInteger(quantity) || quantity <= 0) return undefined;
  return quantity % lotSize === 0 ? quantity / lotSize : undefined;
}
