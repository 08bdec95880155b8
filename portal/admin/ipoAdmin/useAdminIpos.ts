// Loads the IPO lists the catalogue pages pick from, anew on every visit and after every save.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import { type AdminIpo, type AdminTab, mergeAdminIpos, tabEntries } from './ipoTabs';

export interface AdminIpos {
  loading: boolean;
  error: string;
  counts: Record<AdminTab, number>;
  /** The entries of the tab asked for, in the tab's order. */
  entriesOf: (tab: AdminTab) => AdminIpo[];
  reload: () => void;
}

export function useAdminIpos(): AdminIpos {
  const [all, setAll] = useState<AdminIpo[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  const [round, setRound] = useState(0);
  const latest = useRef(0);

  useEffect(() => {
    const mine = ++latest.current;
    Promise.all([api.ipo.fetchActive(100, 0, 'Open'), api.ipo.fetchActive(100, 0, 'Upcoming'), api.ipo.fetchClosed(100, 0)])
      .then(([open, upcoming, closed]) => {
        if (mine === latest.current) setAll(mergeAdminIpos(open, upcoming, closed));
      })
      .catch((failure: unknown) => {
        if (mine === latest.current) setError(errorMessage(failure, 'Failed to load IPOs'));
      })
      .finally(() => {
        if (mine === latest.current) setLoading(false);
      });
  }, [round]);

  useEffect(
    () => () => {
      latest.current += 1;
    },
    [],
  );

  const byTab = useMemo(
    () => ({ OPEN: tabEntries(all, 'OPEN'), UPCOMING: tabEntries(all, 'UPCOMING'), CLOSED: tabEntries(all, 'CLOSED') }),
    [all],
  );
  const entriesOf = useCallback((tab: AdminTab) => byTab[tab], [byTab]);
  const reload = useCallback(() => {
    setLoading(true);
    setError('');
    setRound((r) => r + 1);
  }, []);
  return {
    loading,
    error,
    counts: { OPEN: byTab.OPEN.length, UPCOMING: byTab.UPCOMING.length, CLOSED: byTab.CLOSED.length },
    entriesOf,
    reload,
  };
}
