// The dashboard's lists: the two active reads together, then the closed read, and the statuses derived
// again every 20 seconds and whenever the clock offset is measured. Nothing is fetched again while the
// page stays open; answers that arrive after the page was left are dropped.
import { useEffect, useState } from 'react';
import { api, logger, ServiceError } from '../../core/api';
import { timeSyncedEvent } from '../../core/frame';
import '../api';
import type { IpoCard } from '../rules';
import { markAnswered } from './perf';
import { buildActiveCards, buildClosedCards, joinActive, recomputeStatuses, type ActiveCard } from './model';

export const STATUS_REFRESH_MS = 20_000;

const log = logger('IPODashboard');

export interface DashboardData {
  active: ActiveCard[];
  closed: IpoCard[];
  loading: boolean;
  error: string;
}

/**
 * The service's own failure text (the status text of the list reads); a failure that never reached the
 * service (refused connection, offline) carries only the engine's wording, so it gets the page's text.
 */
function failureText(error: unknown): string {
  return error instanceof ServiceError && error.message ? error.message : 'Failed to load IPOs';
}

export function useDashboardData(): DashboardData {
  const [active, setActive] = useState<ActiveCard[]>([]);
  const [closed, setClosed] = useState<IpoCard[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');

  useEffect(() => {
    let live = true;
    (async () => {
      setError('');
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
        markAnswered();
        setActive(buildActiveCards(joined));
      } catch (e) {
        if (!live) return;
        log.error('Error loading IPOs:', e);
        setError(failureText(e));
      } finally {
        if (live) setLoading(false);
      }
      if (!live) return;
      try {
        const closedList = await api.ipo.fetchClosed(100);
        if (!live) return;
        log.info('Closed IPOs response:', closedList.length, 'records');
        setClosed((current) => (current.length ? current : buildClosedCards(closedList)));
      } catch (e) {
        if (live) log.error('Error fetching closed IPOs:', e);
      }
    })();
    return () => {
      live = false;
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

  return { active, closed, loading, error };
}
