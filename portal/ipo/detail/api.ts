// Detail-page operations of the `ipo` namespace: the detail document and deleting an IPO.
import { callService, plugOperations } from '../../core/api';

declare module '../../core/api/client' {
  interface IpoOperations {
    /** The optional richer detail document of an IPO (the envelope; the document is its `data`). */
    getDetail(symbol: string): Promise<unknown>;
    /** Administrator delete; an empty success answer counts as an empty object. */
    delete(id: string | number): Promise<unknown>;
  }
}

// A success answer that is not JSON counts as an empty object for both operations.
const emptyObject = (): Record<string, never> => ({});

export function getDetail(symbol: string): Promise<unknown> {
  return callService({
    name: 'IPO.getDetail',
    path: 'ipo/IpoDetail',
    query: { symbol },
    errorMode: 'read',
    failureLog: 'Error fetching IPO detail:',
    onEmpty: emptyObject,
  });
}

export function deleteIpo(id: string | number): Promise<unknown> {
  return callService({
    name: 'IPO.delete',
    method: 'DELETE',
    path: `ipo/${encodeURIComponent(String(id))}`,
    errorMode: 'messageFirst',
    failureLog: 'Error deleting IPO:',
    onEmpty: emptyObject,
  });
}

plugOperations('ipo', { getDetail, delete: deleteIpo });
