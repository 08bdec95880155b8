// The calendar's IPOs: the open, upcoming and closed lists the dashboard reads, read once per visit.
import { useCallback, useEffect, useState } from 'react';
import { api, logger } from '../../core/api';
import '../api';
import type { IpoRecord } from '../records';
import { failureText } from '../dashboard/reload';

const log = logger('IPOCalendar');

export interface CalendarData {
  records: IpoRecord[];
  loading: boolean;
  error: string;
  retry: () => void;
}

export function useCalendarData(): CalendarData {
  const [records, setRecords] = useState<IpoRecord[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    let live = true;
    Promise.all([api.ipo.fetchActive(100, 0, 'Open'), api.ipo.fetchActive(100, 0, 'Upcoming'), api.ipo.fetchClosed(100)])
      .then(([open, upcoming, closed]) => {
        if (live) setRecords([...open, ...upcoming, ...closed]);
      })
      .catch((e: unknown) => {
        if (!live) return;
        log.error('Error loading the calendar:', e);
        setError(failureText(e));
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [attempt]);

  const retry = useCallback(() => {
    setLoading(true);
    setError('');
    setAttempt((n) => n + 1);
  }, []);
  return { records, loading, error, retry };
}
