// The dashboard's lists: the two active reads together, then, once they are drawn, the closed read; read again
// every 5 minutes while the page is visible (and at once when it is shown after being hidden that long), and
// retried with a growing wait while the service cannot be reached. A reload replaces the lists in place, so the user's
// tab, search, sort and page stay as they are. Statuses are derived again every 20 seconds and whenever the
// clock offset is measured. Answers that arrive after the page was left are dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { api, logger } from '../../core/api';
import { timeSyncedEvent } from '../../core/frame';
import '../api';
import type { IpoCard } from '../rules';
import { markAnswered } from './perf';
import { buildActiveCards, buildClosedCards, joinActive, recomputeStatuses, type ActiveCard } from './model';
import { failureText, REFRESH_MS, retryDelayMs, staleOnShow } from './reload';
import { newGeneration } from './subscriptions';

export const STATUS_REFRESH_MS = 20_000;

const log = logger('IPODashboard');

export interface DashboardData {
  active: ActiveCard[];
  closed: IpoCard[];
  /** True until the first read has finished. */
  loading: boolean;
  /** The failure of the last read while no lists are shown. */
  error: string;
  /** The failure of the last read while the lists of an earlier read are still shown. */
  staleError: string;
  /** Reads the lists again now. */
  retry: () => void;
}

const visible = (): boolean => document.visibilityState !== 'hidden';

export function useDashboardData(): DashboardData {
  const [active, setActive] = useState<ActiveCard[]>([]);
  const [closed, setClosed] = useState<IpoCard[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  const [staleError, setStaleError] = useState('');
  const reload = useRef<() => void>(() => undefined);
  // Called once a new active list has been committed to the page.
  const activeDrawn = useRef<(() => void) | undefined>(undefined);

  useEffect(() => {
    const done = activeDrawn.current;
    activeDrawn.current = undefined;
    done?.();
  }, [active]);

  useEffect(() => {
    let live = true;
    let running = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let lastLoadedAt: number | undefined;
    let failures = 0;
    let hasLists = false;
    let first = true;

    const schedule = (delay: number) => {
      clearTimeout(timer);
      timer = undefined;
      // Nothing is read for a hidden window; showing it again decides.
      if (live && visible()) timer = setTimeout(() => void load(), delay);
    };

    const load = async () => {
      if (!live || running) return;
      running = true;
      clearTimeout(timer);
      let failed = false;
      let activeOnScreen: Promise<void> | undefined;
      try {
        const [open, upcoming] = await Promise.all([
          api.ipo.fetchActive(100, 0, 'Open'),
          api.ipo.fetchActive(100, 0, 'Upcoming'),
        ]);
        if (!live) return;
        // Counts, not the records: a whole answer would be serialised (and scrubbed) on every load.
        log.info('Open IPOs response:', open.length, 'records');
        log.info('Upcoming IPOs response:', upcoming.length, 'records');
        const joined = joinActive(open, upcoming);
        log.info('Joined active IPOs:', joined.length);
        if (first) markAnswered();
        else newGeneration();
        first = false;
        activeOnScreen = new Promise((resolve) => {
          activeDrawn.current = resolve;
        });
        setActive(buildActiveCards(joined));
        setError('');
        setStaleError('');
        hasLists = true;
        failures = 0;
        lastLoadedAt = Date.now();
      } catch (e) {
        if (!live) return;
        log.error('Error loading IPOs:', e);
        failed = true;
        failures += 1;
        const text = failureText(e);
        if (hasLists) setStaleError(text);
        else setError(text);
      }
      setLoading(false);
      // The closed list is read even when the active ones failed: its tab and count still show. Its request is
      // sent once the active lists are on the page: sent from the step that hands them over, it would hold up
      // their drawing.
      try {
        if (activeOnScreen) await activeOnScreen;
        if (!live) return;
        const closedList = await api.ipo.fetchClosed(100);
        if (!live) return;
        log.info('Closed IPOs response:', closedList.length, 'records');
        setClosed(buildClosedCards(closedList));
      } catch (e) {
        if (live) log.error('Error fetching closed IPOs:', e);
      } finally {
        running = false;
      }
      schedule(failed ? retryDelayMs(failures) : REFRESH_MS);
    };

    const onVisibility = () => {
      if (!visible()) {
        clearTimeout(timer);
        timer = undefined;
        return;
      }
      if (failures > 0 || staleOnShow(lastLoadedAt, Date.now())) void load();
      else schedule(REFRESH_MS - (Date.now() - (lastLoadedAt ?? Date.now())));
    };

    reload.current = () => void load();
    document.addEventListener('visibilitychange', onVisibility);
    void load();
    return () => {
      live = false;
      clearTimeout(timer);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, []);

  useEffect(() => {
    const recompute = () => setActive((cards) => recomputeStatuses(cards));
    const timer = setInterval(recompute, STATUS_REFRESH_MS);
    window.addEventListener(timeSyncedEvent, recompute);
    return () => {
      clearInterval(timer);
      window.removeEventListener(timeSyncedEvent, recompute);
    };
  }, []);

  const retry = useCallback(() => reload.current(), []);
  return { active, closed, loading, error, staleError, retry };
}
