import { useEffect, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import './api';
import type { Subscription } from './model';

export interface SubscriptionState {
  loading: boolean;
  error: string | undefined;
  data: Subscription | undefined;
}

/** Reads the subscription object once per IPO; an answer for an IPO the page has left is dropped. */
export function useSubscription(ipoId: string | number | undefined): SubscriptionState {
  const [answer, setAnswer] = useState<{
    forId: string | number;
    error: string | undefined;
    data: Subscription | undefined;
  }>();

  useEffect(() => {
    if (ipoId === undefined) return undefined;
    let current = true;
    api.ipo.getSubscription(ipoId).then(
      (data) => {
        if (current) setAnswer({ forId: ipoId, error: undefined, data });
      },
      (error: unknown) => {
        if (current) {
          setAnswer({ forId: ipoId, error: errorMessage(error, 'Failed to load subscription status'), data: undefined });
        }
      },
    );
    return () => {
      current = false;
    };
  }, [ipoId]);

  if (ipoId === undefined) return { loading: false, error: undefined, data: undefined };
  if (answer?.forId !== ipoId) return { loading: true, error: undefined, data: undefined };
  return { loading: false, error: answer.error, data: answer.data };
}
