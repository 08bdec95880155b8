// The `bids` namespace of the service client, and `accounts.getByIpoId` (the per-IPO view of the accounts
// that only this feature reads). Every operation answers a typed model.
import {
  ServiceError,
  callService,
  cleanErrorText,
  envelopeList,
  isRecord,
  num,
  plugOperations,
  text,
} from '../core/api';
import { type Bid, type IpoApplicantEntry, toBids, toIpoApplicantEntry } from './model';
import type { CategoryCode } from './rules/lots';

/** One element of `POST Bids`. */
export interface BidRequest {
  applicantId: string;
  ipoId: number;
  bidQuantity: number;
  bidPrice: number;
  bidAtCutOff: boolean;
  nseSubCategory: CategoryCode;
  /** 3: the web portal. */
  platform: 3;
}

export interface BidUpdateBody {
  bidQuantity: number;
  bidPrice: number;
  bidAtCutOff: boolean;
  nseSubCategory: string;
  upiId: string;
  updateReason: string;
}

export interface BidActionResult {
  success: boolean;
  message: string;
}

/** IPO id (as text) → number of bids. */
export type BidCounts = Record<string, number>;

declare module '../core/api/client' {
  interface BidsOperations {
    fetchAll(userId?: string | null, ipoId?: string | null): Promise<Bid[]>;
    getCounts(userId?: string | null, ipoStatus?: 'Open' | 'Closed'): Promise<BidCounts>;
    create(items: BidRequest[]): Promise<void>;
    update(id: string, body: BidUpdateBody): Promise<BidActionResult>;
    delete(id: string, reason?: string): Promise<BidActionResult>;
    syncStatus(symbol: string, applicationNumber: string): Promise<void>;
    syncAllForUser(userId: string, symbol: string, includeSuccess?: boolean): Promise<void>;
  }
  interface AccountsOperations {
    getByIpoId(ipoId: string, page?: number, pageSize?: number, category?: CategoryCode, userId?: string | null): Promise<IpoApplicantEntry[]>;
  }
}

const given = (value: string | null | undefined): string | undefined => (value === null || value === undefined || value === '' ? undefined : value);

export function countsOf(answer: unknown): BidCounts {
  const data = isRecord(answer) && answer.data !== undefined ? answer.data : answer;
  const counts: BidCounts = {};
  if (Array.isArray(data)) {
    for (const item of data) {
      const id = text(item, 'ipoId', 'IpoId', 'id');
      if (id !== undefined) counts[id] = num(item, 'count', 'bidCount', 'totalCount') ?? 0;
    }
  } else if (isRecord(data)) {
    for (const [id, value] of Object.entries(data)) {
      const n = typeof value === 'number' ? value : num(value, 'count');
      if (n !== undefined) counts[id] = n;
    }
  }
  return counts;
}

/**
 * The text of a refused `POST Bids`: `errors` (a list joined; an object's first list), else `message`, `error`,
 * `title`, else a short raw body; then the per-item markers are cleaned off so each line names its account.
 */
export async function createErrorText(response: Response, fallback: string): Promise<string> {
  let bodyText = '';
  try {
    bodyText = await response.text();
  } catch {
    return fallback;
  }
  let picked: string | undefined;
  try {
    const body: unknown = JSON.parse(bodyText);
    if (isRecord(body)) {
      const { errors } = body;
      if (Array.isArray(errors) && errors.length) picked = errors.map(String).join(', ');
      else if (isRecord(errors)) {
        const firstList = Object.values(errors).find(Array.isArray);
        if (firstList) picked = firstList.map(String).join(', ');
      } else if (typeof errors === 'string' && errors.trim() !== '') picked = errors;
      picked ??= [body.message, body.error, body.title].find((v): v is string => typeof v === 'string' && v.trim() !== '');
    }
  } catch {
    // Not JSON: a short body is shown as it came.
  }
  if (picked === undefined && bodyText.trim() !== '' && bodyText.length < 200) picked = bodyText.trim();
  return String(cleanErrorText(picked ?? fallback));
}

/** Cancel and UPI change: the first of `errors`, else `message`, `error`, `title`, else the status text. */
async function actionErrorText(response: Response, fallback: string): Promise<string> {
  try {
    const body: unknown = JSON.parse(await response.text());
    if (!isRecord(body)) return fallback;
    const { errors } = body;
    if (Array.isArray(errors) && errors.length) return errors[0] ? String(errors[0]) : errors.map(String).join(', ');
    if (isRecord(errors)) {
      const first = Object.values(errors)[0];
      if (first !== undefined) return Array.isArray(first) ? first.map(String).join(', ') : String(first);
    }
    if (typeof errors === 'string' && errors) return errors;
    return [body.message, body.error, body.title].find((v): v is string => typeof v === 'string' && v !== '') ?? fallback;
  } catch {
    return fallback;
  }
}

/** Refreshes: `message`, else `title`, else the status text. */
async function syncErrorText(response: Response, fallback: string): Promise<string> {
  try {
    const body: unknown = JSON.parse(await response.text());
    return text(body, 'message') ?? text(body, 'title') ?? fallback;
  } catch {
    return fallback;
  }
}

const actionResult = (answer: unknown): BidActionResult => ({
  success: isRecord(answer) && (answer.success === true || answer.code === 200),
  message: text(answer, 'message') ?? '',
});

export function fetchAll(userId?: string | null, ipoId?: string | null): Promise<Bid[]> {
  return callService({
    name: 'Bids.fetchAll',
    path: 'Bids',
    query: { userId: given(userId), ipoId: given(ipoId) },
    failureLog: 'Error fetching bids:',
    pick: (answer) => toBids(envelopeList(answer)),
  });
}

export function getCounts(userId?: string | null, ipoStatus?: 'Open' | 'Closed'): Promise<BidCounts> {
  return callService({
    name: 'Bids.getCounts',
    path: 'Bids/counts',
    query: { userId: given(userId), ipoStatus },
    failureLog: 'Error fetching bid counts:',
    pick: countsOf,
  });
}

export function create(items: BidRequest[]): Promise<void> {
  return callService({
    name: 'Bids.create',
    method: 'POST',
    path: 'Bids',
    body: items,
    errorMode: createErrorText,
    failureLog: 'Error creating bids:',
    onEmpty: () => undefined,
    pick: () => undefined,
  });
}

export function update(id: string, body: BidUpdateBody): Promise<BidActionResult> {
  if (!id) return Promise.reject(new Error('Bid ID is required to update a bid'));
  return callService({
    name: 'Bids.update',
    method: 'PUT',
    path: `Bids/${encodeURIComponent(id)}`,
    body,
    errorMode: actionErrorText,
    failureLog: 'Error updating bid:',
    pick: actionResult,
  });
}

export function deleteBid(id: string, reason = 'Deleted from IPO Bids page'): Promise<BidActionResult> {
  if (!id) return Promise.reject(new Error('Bid ID is required to delete a bid'));
  return callService({
    name: 'Bids.delete',
    method: 'DELETE',
    path: `Bids/${encodeURIComponent(id)}`,
    body: { deletedReason: reason },
    errorMode: actionErrorText,
    failureLog: 'Error deleting bid:',
    onEmpty: () => ({ success: true, message: '' }),
    pick: actionResult,
  });
}

export function syncStatus(symbol: string, applicationNumber: string): Promise<void> {
  if (!symbol || !applicationNumber) return Promise.reject(new Error('Symbol and application number are required to sync bid status'));
  return callService({
    name: 'Bids.syncStatus',
    method: 'POST',
    path: 'transactions/fetch',
    body: { symbol, applicationNumber },
    errorMode: syncErrorText,
    failureLog: 'Error syncing bid status:',
    ignoreBody: true,
  });
}

export function syncAllForUser(userId: string, symbol: string, includeSuccess = false): Promise<void> {
  if (!userId || !symbol) return Promise.reject(new Error('User and IPO symbol are required to refresh bids'));
  return callService({
    name: 'Bids.syncAllForUser',
    method: 'POST',
    path: 'transactions/user-sync',
    body: { userId, includeSuccess, symbol },
    accept: 'text/plain',
    errorMode: syncErrorText,
    failureLog: 'Error syncing bids:',
    ignoreBody: true,
  });
}

export function getByIpoId(ipoId: string, page = 1, pageSize = 2000, category: CategoryCode = 'IND', userId?: string | null): Promise<IpoApplicantEntry[]> {
  return callService({
    name: 'Accounts.getByIpoId',
    path: `Applicants/ipo/${encodeURIComponent(ipoId)}`,
    query: { page, pageSize, applicationCategory: category, userId: given(userId) },
    failureLog: 'Error fetching applicants for IPO:',
    pick: (answer) => {
      const entries = Array.isArray(answer) ? answer : envelopeList(answer, 'applicants', 'items', 'results');
      return entries.map(toIpoApplicantEntry).filter((e): e is IpoApplicantEntry => e !== undefined);
    },
  });
}

plugOperations('bids', { fetchAll, getCounts, create, update, delete: deleteBid, syncStatus, syncAllForUser });
plugOperations('accounts', { getByIpoId });

export { ServiceError };
