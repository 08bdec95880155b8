// Loading the accounts 25 at a time. A fresh load (page 1) replaces the list; an append adds the next page. A
// counter tells answers apart, so a slow answer to an older fresh load never overwrites a newer list, and an
// append never runs beside another load.
import { useCallback, useEffect, useRef, useState } from 'react';
import { api, logger } from '../../core/api';
import type { AccountView } from '../model';
import { hasMorePages, mergePage } from '../rules/list';

export const pageSize = 25;
export const loadFailedText = 'Failed to load accounts. Please try again.';

const log = logger('Accounts');

export interface AccountListState {
  accounts: AccountView[];
  total: number;
  hasMore: boolean;
  loading: boolean;
  loadingMore: boolean;
  error: string | null;
}

const initial: AccountListState = { accounts: [], total: 0, hasMore: false, loading: true, loadingMore: false, error: null };

/** `owner`: the user whose accounts show; null for all users (administrators); undefined: not known yet. */
export function useAccountList(owner: string | null | undefined) {
  const [state, setState] = useState<AccountListState>(initial);
  const counter = useRef(0);
  const busy = useRef(false);
  const page = useRef(1);
  const loaded = useRef<AccountView[]>([]);

  const freshLoad = useCallback(async () => {
    if (owner === undefined) return;
    const request = ++counter.current;
    busy.current = true;
    setState((s) => ({ ...s, loading: true, loadingMore: false, error: null }));
    try {
      const answer = await api.accounts.getAll(1, pageSize, owner);
      if (request !== counter.current) return;
      const total = answer.count ?? answer.received;
      loaded.current = mergePage([], answer.accounts, true);
      page.current = 1;
      setState({
        accounts: loaded.current,
        total,
        hasMore: hasMorePages(loaded.current.length, total, answer.received, pageSize),
        loading: false,
        loadingMore: false,
        error: null,
      });
    } catch (error) {
      if (request !== counter.current) return;
      log.error('Failed to fetch accounts', error);
      loaded.current = [];
      setState({ accounts: [], total: 0, hasMore: false, loading: false, loadingMore: false, error: loadFailedText });
    } finally {
      if (request === counter.current) busy.current = false;
    }
  }, [owner]);

  const loadMore = useCallback(async () => {
    if (owner === undefined || busy.current) return;
    const request = counter.current;
    busy.current = true;
    setState((s) => ({ ...s, loadingMore: true }));
    try {
      const answer = await api.accounts.getAll(page.current + 1, pageSize, owner);
      if (request !== counter.current) return;
      page.current += 1;
      loaded.current = mergePage(loaded.current, answer.accounts, false);
      const total = answer.count ?? loaded.current.length;
      setState((s) => ({
        ...s,
        accounts: loaded.current,
        total,
        hasMore: hasMorePages(loaded.current.length, total, answer.received, pageSize),
        loadingMore: false,
      }));
    } catch (error) {
      // A failed append only leaves the list as it was.
      if (request !== counter.current) return;
      log.error('Failed to fetch more accounts', error);
      setState((s) => ({ ...s, loadingMore: false }));
    } finally {
      if (request === counter.current) busy.current = false;
    }
  }, [owner]);

  // On entry and whenever the owner changes; started from a microtask so the effect itself sets no state.
  useEffect(() => {
    void Promise.resolve().then(freshLoad);
  }, [freshLoad]);

  return { ...state, freshLoad, loadMore };
}
