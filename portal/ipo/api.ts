// The two list reads of the `ipo` namespace. Both answer whatever list shape the service sends;
// callers take the records out with `extractIpoList`.
import { callService, plugOperations } from '../core/api';

export type ActiveStatus = 'Open' | 'Upcoming';

declare module '../core/api/client' {
  interface IpoOperations {
    /** Open or upcoming IPOs (GET ipo/CurrentUpcomingIPO). */
    fetchActive(limit?: number, offset?: number, status?: ActiveStatus | string): Promise<unknown>;
    /** Closed IPOs, latest first (GET ipo/ClosedIPO). */
    fetchClosed(limit?: number, offset?: number): Promise<unknown>;
  }
}

// An offset of 0 is the service's default, so it is left out of the address.
const offsetQuery = (offset: number): number | undefined => (offset > 0 ? offset : undefined);

export function fetchActive(limit = 100, offset = 0, status: string = 'Open'): Promise<unknown> {
  return callService({
    name: 'IPO.fetchActive',
    path: 'ipo/CurrentUpcomingIPO',
    query: { limit, offset: offsetQuery(offset), status: status === '' ? undefined : status },
    failureLog: 'Error fetching active IPOs:',
  });
}

export function fetchClosed(limit = 100, offset = 0): Promise<unknown> {
  return callService({
    name: 'IPO.fetchClosed',
    path: 'ipo/ClosedIPO',
    query: { limit, offset: offsetQuery(offset) },
    failureLog: 'Error fetching closed IPOs:',
  });
}

plugOperations('ipo', { fetchActive, fetchClosed });
