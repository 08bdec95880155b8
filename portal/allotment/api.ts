// The `allotment` namespace of the service client. The PAN list and the per-PAN fetch hand every JSON answer
// back whatever its status (the page decides by `success`), so a refused PAN goes to the retry card instead of
// failing the whole check; only a body that is not JSON fails the call.
import { ServiceError, authFetch, buildHeaders, isRecord, logger, plugOperations, text, urlFor } from '../core/api';
import { maskText } from '../core/widgets';
import { type AllotmentIpo, type FetchAnswer, type PansAnswer, toAllotmentIpos, toFetchAnswer, toPansAnswer } from './model';

declare module '../core/api/client' {
  interface AllotmentOperations {
    /** GET `Allotment/ipos-with-allotment-out`. */
    fetchIposWithAllotmentOut(): Promise<AllotmentIpo[]>;
    /** GET `Allotment/pans` (`?userId=` for another user's family). */
    fetchUserPans(userId?: string | null): Promise<PansAnswer>;
    /** POST `Allotment/fetch`: one PAN's result, or without a PAN (administrators) every result of the IPO. */
    fetch(symbol: string, pan?: string): Promise<FetchAnswer>;
  }
}

const log = logger('Allotment');

async function jsonBody(response: Response): Promise<unknown> {
  const body = await response.text();
  try {
    return JSON.parse(body) as unknown;
  } catch {
    throw new ServiceError(`Failed to parse response: ${String(response.status)}`, response.status);
  }
}

/** The text a failed IPO-list read shows. */
export function iposErrorText(status: number, body: unknown): string {
  if (status === 401) return 'Your session has expired. Please log in again.';
  const message = isRecord(body) ? text(body, 'message') : undefined;
  return message?.trim() ? message : `Failed to load IPOs (status ${String(status)}).`;
}

async function fetchIposWithAllotmentOut(): Promise<AllotmentIpo[]> {
  const response = await authFetch(urlFor('Allotment/ipos-with-allotment-out'), { method: 'GET', headers: buildHeaders(false, '*/*') });
  if (!response.ok) {
    let body: unknown;
    try {
      body = JSON.parse(await response.text()) as unknown;
    } catch {
      body = undefined;
    }
    throw new ServiceError(iposErrorText(response.status, body), response.status);
  }
  const answer = await jsonBody(response);
  if (isRecord(answer) && answer.success === false) throw new ServiceError(iposErrorText(response.status, answer), response.status);
  return toAllotmentIpos(answer);
}

async function fetchUserPans(userId?: string | null): Promise<PansAnswer> {
  const query = userId ? { userId } : undefined;
  const response = await authFetch(urlFor('Allotment/pans', query), { method: 'GET', headers: buildHeaders(false, '*/*') });
  const answer = toPansAnswer(await jsonBody(response));
  log.info('PAN list received:', answer.entries.length);
  return answer;
}

async function fetchAllotment(symbol: string, pan?: string): Promise<FetchAnswer> {
  const body = pan ? { symbol, pan, panNumber: pan } : { symbol };
  if (!pan) log.info('Bulk fetch for', symbol);
  const response = await authFetch(urlFor('Allotment/fetch'), { method: 'POST', headers: buildHeaders(true, '*/*'), body: JSON.stringify(body) });
  return toFetchAnswer(await jsonBody(response));
}

/** A PAN as a log line may carry it: never whole. */
export function loggedPan(pan: string): string {
  return maskText('pan', pan);
}

plugOperations('allotment', {
  fetchIposWithAllotmentOut,
  fetchUserPans,
  fetch: fetchAllotment,
});
