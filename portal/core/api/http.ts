// Addresses, headers and the authenticated fetch every service operation goes through.
import { apiBaseUrl } from '../config';
import { windowEvents } from './events';
import { logger } from './log';
import { isExpired, readToken } from './session';

export type QueryValue = string | number | boolean | null | undefined;

/** `${apiBaseUrl}/${path}` with leading slashes of `path` dropped; query values are URL-encoded, unset ones left out. */
export function urlFor(path: string, query?: Readonly<Record<string, QueryValue>>): string {
  let url = `${apiBaseUrl}/${path.replace(/^\/+/, '')}`;
  if (query) {
    const pairs = Object.entries(query)
      .filter((entry): entry is [string, string | number | boolean] => entry[1] !== undefined && entry[1] !== null)
      .map(([key, value]) => `${encodeURIComponent(key)}=${encodeURIComponent(String(value))}`);
    if (pairs.length) url += (url.includes('?') ? '&' : '?') + pairs.join('&');
  }
  return url;
}

const apiLog = logger('api');

export function buildHeaders(sendsJson = false, accept = '*/*'): Record<string, string> {
  const headers: Record<string, string> = { Accept: accept };
  if (sendsJson) headers['Content-Type'] = 'application/json';
  const token = readToken();
  if (token) {
    if (isExpired(token)) apiLog.warn('JWT token expired; please login again');
    headers.Authorization = `Bearer ${token}`;
  } else {
    apiLog.warn('No auth token found in localStorage');
  }
  return headers;
}

/** Plain JSON headers without a token, for the sign-in calls that must not end a session on 401. */
export function publicJsonHeaders(): Record<string, string> {
  return { Accept: '*/*', 'Content-Type': 'application/json' };
}

export const sessionExpiredEvent = windowEvents.sessionExpired;
export const sessionExpiredDebounceMs = 2000;

let lastSessionExpiredAt = 0;

/** Raises "session-expired" unless one was raised less than 2000 ms ago; a burst of 401s yields one event. */
export function signalSessionExpired(nowMs: number = Date.now()): boolean {
  if (nowMs - lastSessionExpiredAt < sessionExpiredDebounceMs) return false;
  lastSessionExpiredAt = nowMs;
  window.dispatchEvent(new Event(sessionExpiredEvent));
  return true;
}

/** For tests: forget the last emission. */
export function resetSessionExpiredDebounce(): void {
  lastSessionExpiredAt = 0;
}

/** The web view's fetch; a 401 raises the session-expired event. The response is handed back in every case. */
export async function authFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const response = await fetch(input, init);
  if (response.status === 401) signalSessionExpired();
  return response;
}
