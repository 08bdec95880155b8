// The two list reads of the `ipo` namespace. Both answer the records of whatever list shape the service
// sends, read once into typed records.
import { callService, plugOperations } from '../core/api';
import { readIpoList, type IpoRecord } from './records';

export type ActiveStatus = 'Open' | 'Upcoming';

declare module '../core/api/client' {
  interface IpoOperations {
    /** Open or upcoming IPOs (GET ipo/CurrentUpcomingIPO). */
    fetchActive(limit?: number, offset?: number, status?: ActiveStatus | string): Promise<IpoRecord[]>;
    /** Closed IPOs, latest first (GET ipo/ClosedIPO). */
    fetchClosed(limit?: number, offset?: number): Promise<IpoRecord[]>;
  }
}

// An offset of 0 is the service's default, so it is left out of the address.
const offsetQuery = (offset: number): number | undefined => (offset > 0 ? offset : undefined);

export function fetchActive(limit = 100, offset = 0, status: string = 'Open'): Promise<IpoRecord[]> {
  return callService({
    name: 'IPO.fetchActive',
    path: 'ipo/CurrentUpcomingIPO',
    query: { limit, offset: offsetQuery(offset), status: status === '' ? undefined : status },
    failureLog: 'Error fetching active IPOs:',
    pick: readIpoList,
  });
}

export function fetchClosed(limit = 100, offset = 0): Promise<IpoRecord[]> {
  return callService({
    name: 'IPO.fetchClosed',
    path: 'ipo/ClosedIPO',
    query: { limit, offset: offsetQuery(offset) },
    failureLog: 'Error fetching closed IPOs:',
    pick: readIpoList,
  });
}

plugOperations('ipo', { fetchActive, fetchClosed });
