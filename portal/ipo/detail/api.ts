// Detail-page operations of the `ipo` namespace: the detail document and deleting an IPO.
import { callService, plugOperations } from '../../core/api';
import { readDetailDocument, type DetailDocument } from './document';

declare module '../../core/api/client' {
  interface IpoOperations {
    /** The optional richer detail document of an IPO; undefined when the answer carries none. */
    getDetail(symbol: string): Promise<DetailDocument | undefined>;
    /** Administrator delete; fails with the service's message. */
    delete(id: string | number): Promise<void>;
  }
}

// A success answer that is not JSON counts as an empty object for both operations.
const emptyObject = (): Record<string, never> => ({});

export function getDetail(symbol: string): Promise<DetailDocument | undefined> {
  return callService({
    name: 'IPO.getDetail',
    path: 'ipo/IpoDetail',
    query: { symbol },
    errorMode: 'read',
    failureLog: 'Error fetching IPO detail:',
    onEmpty: () => undefined,
    pick: readDetailDocument,
  });
}

export async function deleteIpo(id: string | number): Promise<void> {
  await callService({
    name: 'IPO.delete',
    method: 'DELETE',
    path: `ipo/${encodeURIComponent(String(id))}`,
    errorMode: 'messageFirst',
    failureLog: 'Error deleting IPO:',
    onEmpty: emptyObject,
  });
}

plugOperations('ipo', { getDetail, delete: deleteIpo });
