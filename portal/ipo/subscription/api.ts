// The subscription read of the `ipo` namespace.
import { callService, plugOperations } from '../../core/api';
import { readSubscription, type Subscription } from './model';

declare module '../../core/api/client' {
  interface IpoOperations {
    /** Subscription figures of one IPO; undefined when the service has none (`data` missing or null). */
    getSubscription(ipoId: string | number): Promise<Subscription | undefined>;
  }
}

export function getSubscription(ipoId: string | number): Promise<Subscription | undefined> {
  return callService({
    name: 'IPO.getSubscription',
    path: `ipo/${encodeURIComponent(String(ipoId))}/subscription`,
    errorMode: 'read',
    failureLog: 'Error fetching subscription status:',
    onEmpty: () => undefined,
    pick: readSubscription,
  });
}

plugOperations('ipo', { getSubscription });
