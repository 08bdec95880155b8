// The accounts page's rules over the loaded accounts: tabs and their counts, tag chips, filtering, bulk texts.
import { type AccountView, needsAttention, tagList } from '../model';

export type AccountTab = 'all' | 'CDSL' | 'NSDL' | 'attention';

export interface TabCount {
  id: AccountTab;
  label: string;
}

export const allTags = '';

/** "All Accounts (25/30)" while more pages remain, else "All Accounts (30)"; Needs Attention only when some do. */
export function tabCounts(accounts: readonly AccountView[], total: number, morePages: boolean): TabCount[] {
  let cdsl = 0;
  let nsdl = 0;
  let attention = 0;
  for (const a of accounts) {
    if (a.accountType === 'CDSL') cdsl++;
    else if (a.accountType === 'NSDL') nsdl++;
    if (needsAttention(a)) attention++;
  }
  const loaded = accounts.length;
  const all = morePages && total > 0 ? `${String(loaded)}/${String(total)}` : String(loaded);
  const tabs: TabCount[] = [
    { id: 'all', label: `All Accounts (${all})` },
    { id: 'CDSL', label: `CDSL (${String(cdsl)})` },
    { id: 'NSDL', label: `NSDL (${String(nsdl)})` },
  ];
  if (attention > 0) tabs.push({ id: 'attention', label: `Needs Attention (${String(attention)})` });
  return tabs;
}

/** "All Tags" (the empty choice) and every distinct tag, ignoring case, in locale order. */
export function tagChips(accounts: readonly AccountView[]): string[] {
  const seen = new Map<string, string>();
  for (const a of accounts) {
    for (const tag of tagList(a.tags)) {
      const key = tag.toLowerCase();
      if (!seen.has(key)) seen.set(key, tag);
    }
  }
  return [...seen.values()].sort((x, y) => x.localeCompare(y));
}

/** The chosen tag while it still exists, else "All Tags". */
export function effectiveTag(chosen: string, chips: readonly string[]): string {
  if (chosen === allTags) return allTags;
  const wanted = chosen.toLowerCase();
  return chips.some((c) => c.toLowerCase() === wanted) ? chosen : allTags;
}

// Searching 2,000 accounts runs on every keystroke: the lower-cased text of each account is built once.
const haystacks = new WeakMap<AccountView, string>();

function haystack(a: AccountView): string {
  let text = haystacks.get(a);
  if (text === undefined) {
    text = [a.userName, a.nickname, a.panNumber, a.clientId, a.upiId, a.tags].join('\u0000').toLowerCase();
    haystacks.set(a, text);
  }
  return text;
}

export interface ListFilter {
  tab: AccountTab;
  tag: string;
  search: string;
}

/** Tab, then tag, then search (name, nickname, PAN, client id, UPI ID or the tags text); the service's order stays. */
export function filterAccounts(accounts: readonly AccountView[], { tab, tag, search }: ListFilter): AccountView[] {
  const needle = search.trim().toLowerCase();
  const wantedTag = tag.toLowerCase();
  return accounts.filter((a) => {
    if (tab === 'CDSL' && a.accountType !== 'CDSL') return false;
    if (tab === 'NSDL' && a.accountType !== 'NSDL') return false;
    if (tab === 'attention' && !needsAttention(a)) return false;
    if (wantedTag && !tagList(a.tags).some((t) => t.toLowerCase() === wantedTag)) return false;
    return needle === '' || haystack(a).includes(needle);
  });
}

/** More pages remain while fewer than the total are loaded and the last page was full. */
export function hasMorePages(loaded: number, total: number, lastPageSize: number, pageSize: number): boolean {
  return loaded < total && lastPageSize >= pageSize;
}

/** A fresh load replaces the list; an append adds only accounts not yet in it. */
export function mergePage(current: readonly AccountView[], incoming: readonly AccountView[], fresh: boolean): AccountView[] {
  if (fresh) return [...incoming];
  const ids = new Set(current.map((a) => a.id));
  const added = incoming.filter((a) => !ids.has(a.id));
  return added.length ? [...current, ...added] : [...current];
}

/** "1 account" / "2 accounts". */
export function accountsWord(n: number, word = 'account'): string {
  return `${String(n)} ${word}${n === 1 ? '' : 's'}`;
}

/**
 * The owner whose accounts a bulk UPI change applies to: the administrator's filtered user, else the one owner of
 * every selected account; several owners are refused (undefined).
 */
export function bulkUpiOwner(
  admin: boolean,
  filteredUser: string | null,
  selected: readonly Pick<AccountView, 'userId'>[],
): { ok: true; userId: string | undefined } | { ok: false } {
  if (!admin) return { ok: true, userId: undefined };
  if (filteredUser) return { ok: true, userId: filteredUser };
  const owners = new Set(selected.map((a) => a.userId ?? ''));
  if (owners.size > 1) return { ok: false };
  const [only] = [...owners];
  return { ok: true, userId: only ? only : undefined };
}

export type BulkDeleteOutcome =
  | { kind: 'all'; title: 'Deleted!'; lines: string[] }
  | { kind: 'none'; title: 'Failed!'; lines: string[]; failed: string[] }
  | { kind: 'some'; title: 'Completed with warnings'; lines: string[]; failed: string[] };

export function bulkDeleteOutcome(total: number, failedLabels: readonly string[]): BulkDeleteOutcome {
  const failed = failedLabels.length;
  const done = total - failed;
  if (failed === 0) return { kind: 'all', title: 'Deleted!', lines: [`Successfully deleted all ${String(total)} selected accounts.`] };
  if (done === 0) {
    return { kind: 'none', title: 'Failed!', lines: ['Failed to delete any of the selected accounts.'], failed: [...failedLabels] };
  }
  return {
    kind: 'some',
    title: 'Completed with warnings',
    lines: [`Successfully deleted ${String(done)} accounts.`, `Failed to delete ${String(failed)} accounts.`],
    failed: [...failedLabels],
  };
}
