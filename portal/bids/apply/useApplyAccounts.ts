// The account table's data: the accounts in scope (cached per filter value) and the per-IPO entries (cached per
// IPO, category and user), with the applied info derived from both.
import { useEffect, useMemo, useRef, useState } from 'react';
import { api, logger } from '../../core/api';
import { needsAttention, type AccountView } from '../../accounts';
import type { IpoApplicantEntry } from '../model';
import type { CategoryCode } from '../rules/lots';
import { MARK_ACCOUNTS_ANSWERED, mark } from '../perf';
import { appliedInfo, type AppliedInfo, type SelectableAccount } from '../rules/selection';

const log = logger('');

export function selectable(account: AccountView): SelectableAccount {
  const original = account.originalData.isDefault;
  return {
    id: account.id,
    panNumber: account.panNumber,
    isDefault: account.isDefault || original === true || original === 'true',
    attention: needsAttention(account),
  };
}

export interface ApplyAccounts {
  loading: boolean;
  failed: boolean;
  accounts: AccountView[];
  selectables: SelectableAccount[];
  info: AppliedInfo;
  /** Replaces one account's UPI ID in the table and in every cached list. */
  patchUpi: (accountId: string, upiId: string) => void;
}

/** `owner`: the user whose accounts are shown, null for all users; `ipoId` empty until IPO and category are chosen. */
export function useApplyAccounts(owner: string | null, ipoId: string, code: CategoryCode, reloadKey: number): ApplyAccounts {
  const accountCache = useRef(new Map<string, AccountView[]>());
  const entryCache = useRef(new Map<string, IpoApplicantEntry[]>());
  const lastReload = useRef(reloadKey);
  const [accounts, setAccounts] = useState<AccountView[] | null>(null);
  const [entries, setEntries] = useState<IpoApplicantEntry[]>([]);
  const [failed, setFailed] = useState(false);
  const ownerKey = owner ?? '__all__';
  const active = ipoId !== '';

  useEffect(() => {
    if (!active) return;
    const cached = accountCache.current.get(ownerKey);
    if (cached) {
      setAccounts(cached);
      return;
    }
    let current = true;
    setAccounts(null);
    setFailed(false);
    api.accounts.getAll(1, 2000, owner).then(
      (page) => {
        accountCache.current.set(ownerKey, page.accounts);
        if (!current) return;
        mark(MARK_ACCOUNTS_ANSWERED);
        setAccounts(page.accounts);
      },
      () => {
        if (current) setFailed(true);
      },
    );
    return () => {
      current = false;
    };
  }, [active, owner, ownerKey]);

  useEffect(() => {
    if (!active) return;
    if (lastReload.current !== reloadKey) {
      lastReload.current = reloadKey;
      entryCache.current.clear();
    }
    const key = `${ipoId}|${code}|${owner ?? 'all'}`;
    const cached = entryCache.current.get(key);
    if (cached) {
      setEntries(cached);
      return;
    }
    let current = true;
    api.accounts.getByIpoId(ipoId, 1, 2000, code, owner).then(
      (list) => {
        entryCache.current.set(key, list);
        if (!current) return;
        mark(MARK_ACCOUNTS_ANSWERED);
        setEntries(list);
      },
      (error: unknown) => {
        // The service judges duplicates at submission; without the entries nothing shows as applied.
        log.error('Error fetching applicants for IPO:', error);
        if (current) setEntries([]);
      },
    );
    return () => {
      current = false;
    };
  }, [active, ipoId, code, owner, reloadKey]);

  const list = useMemo(() => accounts ?? [], [accounts]);
  const selectables = useMemo(() => list.map(selectable), [list]);
  const info = useMemo(() => appliedInfo(entries, selectables), [entries, selectables]);

  const patchUpi = (accountId: string, upiId: string) => {
    const patch = (views: AccountView[]) => views.map((a) => (a.id === accountId ? { ...a, upiId } : a));
    for (const [key, views] of accountCache.current) accountCache.current.set(key, patch(views));
    setAccounts((prev) => (prev ? patch(prev) : prev));
  };

  return { loading: active && accounts === null && !failed, failed, accounts: list, selectables, info, patchUpi };
}
