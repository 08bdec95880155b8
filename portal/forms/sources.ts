// The page's two sources, loaded together on entry: the open IPOs of the catalogue and every account of the
// signed-in user (bank details included). Branch names come from the IFSC directory when a form is made.
import { useCallback, useEffect, useRef, useState } from 'react';
import { lookupIfsc, type AccountView } from '../accounts';
import { api, currentUserId, logger } from '../core/api';
import { type IpoChoice, ipoChoices } from './rules/forms';
import { type AccountChoice, accountChoices } from './rules/accounts';

const log = logger('FormPrint');
const accountsPageSize = 500;
/** More pages than any user holds: a service that ignored the page number must not keep the page loading. */
const maxAccountPages = 40;
const ifscWaitMs = 4000;

export const loadFailedText = 'Failed to load IPOs and accounts. Please try again.';

export interface FormSources {
  loading: boolean;
  error: string;
  ipos: IpoChoice[];
  accounts: AccountChoice[];
  reload: () => void;
}

/** Every account of the user, page after page. */
async function allAccounts(owner: string | null): Promise<AccountView[]> {
  const accounts: AccountView[] = [];
  for (let page = 1; page <= maxAccountPages; page++) {
    const answer = await api.accounts.getAll(page, accountsPageSize, owner);
    accounts.push(...answer.accounts);
    const total = answer.count ?? 0;
    if (answer.received < accountsPageSize || accounts.length >= total) break;
  }
  return accounts;
}

export function useFormSources(): FormSources {
  const [state, setState] = useState<Omit<FormSources, 'reload'>>({ loading: true, error: '', ipos: [], accounts: [] });
  const request = useRef(0);

  const load = useCallback(async () => {
    const mine = ++request.current;
    setState((s) => ({ ...s, loading: true, error: '' }));
    try {
      const [ipos, accounts] = await Promise.all([api.ipo.fetchActive(100, 0, 'Open'), allAccounts(currentUserId() ?? null)]);
      if (mine !== request.current) return;
      setState({ loading: false, error: '', ipos: ipoChoices(ipos), accounts: accountChoices(accounts) });
    } catch (error) {
      if (mine !== request.current) return;
      log.error('Failed to load form sources', error);
      setState({ loading: false, error: loadFailedText, ipos: [], accounts: [] });
    }
  }, []);

  useEffect(() => {
    void Promise.resolve().then(load);
    // An answer that arrives after the page is left is dropped.
    const requests = request;
    return () => {
      requests.current++;
    };
  }, [load]);

  return { ...state, reload: () => void load() };
}

/** IFSC → "BRANCH - CITY"; a code the directory does not answer for in time gets an empty branch (written by hand). */
export async function branchesOf(ifscs: readonly string[]): Promise<Map<string, string>> {
  const unique = [...new Set(ifscs)];
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), ifscWaitMs);
  try {
    const answers = await Promise.all(
      unique.map((code) =>
        lookupIfsc(code, controller.signal).then(
          (answer) => answer.branch,
          () => '',
        ),
      ),
    );
    return new Map(unique.map((code, i) => [code, answers[i] ?? '']));
  } finally {
    clearTimeout(timer);
  }
}
