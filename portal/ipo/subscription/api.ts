// The subscription read of the `ipo` namespace.
import { callService, plugOperations } from '../../core/api';

declare module '../../core/api/client' {
  interface IpoOperations {
    /** Subscription figures of one IPO (the envelope; the subscription object is its `data`). */
    getSubscription(ipoId: string | number): Promise<unknown>;
  }
}

export function getSubscription(ipoId: string | number): Promise<unknown> {
  return callService({
    name: 'IPO.getSubscription',
    path: `ipo/${encodeURIComponent(String(ipoId))}/subscription`,
    errorMode: 'read',
    failureLog: 'Error fetching subscription status:',
    onEmpty: () => ({}),
  });
}

plugOperations('ipo', { getSubscription });
