// The account table's rules: which accounts have applied, what each may do, one application per PAN, and
// what "Select All" picks.
import type { IpoApplicantEntry } from '../model';

export interface SelectableAccount {
  id: string;
  panNumber: string;
  isDefault: boolean;
  /** Demat verification failed: cannot apply until edited. */
  attention: boolean;
}

export const panKey = (pan: string | null | undefined): string => (pan ?? '').trim().toUpperCase();

export interface OtherUserBid {
  bidPlacedBy: string;
  lastBidAt: string;
  bidCount: number;
}

export interface AppliedInfo {
  pans: Set<string>;
  accountIds: Set<string>;
  otherUser: Map<string, OtherUserBid>;
  latestStatus: Map<string, string>;
}

/**
 * What the per-IPO entries say about the loaded accounts. An entry names its account by id; an entry for an
 * account not loaded here (another user's, on a shared PAN) is matched by PAN alone. Names and UPI IDs are
 * never used: family members share both.
 */
export function appliedInfo(entries: readonly IpoApplicantEntry[], accounts: readonly SelectableAccount[]): AppliedInfo {
  const info: AppliedInfo = { pans: new Set(), accountIds: new Set(), otherUser: new Map(), latestStatus: new Map() };
  const byId = new Map(accounts.map((a) => [a.id, a]));
  const byPan = new Map<string, SelectableAccount>();
  for (const a of accounts) {
    const key = panKey(a.panNumber);
    if (key && !byPan.has(key)) byPan.set(key, a);
  }
  for (const entry of entries) {
    if (!entry.hasBid) continue;
    const pan = panKey(entry.pan);
    if (pan) info.pans.add(pan);
    const match = byId.get(entry.id) ?? (pan ? byPan.get(pan) : undefined);
    const id = match?.id ?? entry.id;
    info.accountIds.add(id);
    if (match) {
      const matchedPan = panKey(match.panNumber);
      if (matchedPan) info.pans.add(matchedPan);
    }
    if (entry.bidPlacedBy) info.otherUser.set(id, { bidPlacedBy: entry.bidPlacedBy, lastBidAt: entry.lastBidAt, bidCount: entry.bidCount });
    if (entry.bidLatestStatus) info.latestStatus.set(id, entry.bidLatestStatus);
  }
  return info;
}

export type Availability = 'AVAILABLE' | 'ATTENTION' | 'APPLIED';
export const availabilityRank: Record<Availability, number> = { AVAILABLE: 0, ATTENTION: 1, APPLIED: 2 };

export function availabilityOf(account: SelectableAccount, info: AppliedInfo): Availability {
  if (info.accountIds.has(account.id) || info.pans.has(panKey(account.panNumber))) return 'APPLIED';
  return account.attention ? 'ATTENTION' : 'AVAILABLE';
}

export type RowState = 'APPLIED' | 'APPLIED_OTHER_USER' | 'PAN_APPLIED' | 'ATTENTION' | 'SELECTED_VIA_OTHER' | 'AVAILABLE';

/** The row's status cell, first match wins; every state but AVAILABLE disables the row. */
export function rowState(account: SelectableAccount, info: AppliedInfo, selected: readonly string[], byId: ReadonlyMap<string, SelectableAccount>): RowState {
  if (info.accountIds.has(account.id)) return info.otherUser.has(account.id) ? 'APPLIED_OTHER_USER' : 'APPLIED';
  const pan = panKey(account.panNumber);
  if (pan && info.pans.has(pan)) return 'PAN_APPLIED';
  if (account.attention) return 'ATTENTION';
  if (pan && selected.some((id) => id !== account.id && panKey(byId.get(id)?.panNumber) === pan)) return 'SELECTED_VIA_OTHER';
  return 'AVAILABLE';
}

/** A click on a row: unselects a selected account; adds an available one unless its PAN is already selected. */
export function toggleSelection(selected: readonly string[], account: SelectableAccount, info: AppliedInfo, byId: ReadonlyMap<string, SelectableAccount>): string[] {
  if (availabilityOf(account, info) !== 'AVAILABLE') return [...selected];
  if (selected.includes(account.id)) return selected.filter((id) => id !== account.id);
  const pan = panKey(account.panNumber);
  if (pan && selected.some((id) => panKey(byId.get(id)?.panNumber) === pan)) return [...selected];
  return [...selected, account.id];
}

/** One account per PAN among the available ones of `visible`: the PAN's default account, else its first. */
export function selectAllSet(visible: readonly SelectableAccount[], info: AppliedInfo): string[] {
  const chosen = new Map<string, SelectableAccount>();
  for (const account of visible) {
    const pan = panKey(account.panNumber);
    if (!pan || availabilityOf(account, info) !== 'AVAILABLE') continue;
    const current = chosen.get(pan);
    if (!current || (!current.isDefault && account.isDefault)) chosen.set(pan, account);
  }
  return [...chosen.values()].map((a) => a.id);
}

export function sameSet(a: readonly string[], b: readonly string[]): boolean {
  if (a.length !== b.length) return false;
  const set = new Set(a);
  return b.every((id) => set.has(id));
}

/** Selected accounts that are now applied (by id or PAN) drop out of the selection. */
export function pruneSelection(selected: readonly string[], info: AppliedInfo, byId: ReadonlyMap<string, SelectableAccount>): string[] {
  return selected.filter((id) => {
    const account = byId.get(id);
    return account !== undefined && availabilityOf(account, info) !== 'APPLIED';
  });
}

/** Whether some loaded account's PAN has neither applied nor been just submitted. */
export function morePansAvailable(accounts: readonly SelectableAccount[], appliedPans: ReadonlySet<string>, submittedPans: ReadonlySet<string>): boolean {
  return accounts.some((a) => {
    const pan = panKey(a.panNumber);
    return pan !== '' && !appliedPans.has(pan) && !submittedPans.has(pan);
  });
}
