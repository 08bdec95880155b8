import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiBaseUrl } from '../config';
import { authFetch, buildHeaders, resetSessionExpiredDebounce, urlFor } from './http';
import { serviceFake } from './testing/serviceFake';
import { makeToken } from './testing/tokens';

describe('urlFor', () => {
  it.each([
    ['Applicants', undefined, `${apiBaseUrl}/Applicants`],
    ['///Applicants/bulk', undefined, `${apiBaseUrl}/Applicants/bulk`],
    ['ipo/ClosedIPO', { limit: 10, offset: undefined, status: null }, `${apiBaseUrl}/ipo/ClosedIPO?limit=10`],
    ['Search', { q: 'a&b=c d', 'x y': '₹' }, `${apiBaseUrl}/Search?q=a%26b%3Dc%20d&x%20y=%E2%82%B9`],
    ['Flags', { on: true, zero: 0, empty: '' }, `${apiBaseUrl}/Flags?on=true&zero=0&empty=`],
  ])('%s %j', (path, query, expected) => {
    expect(urlFor(path, query)).toBe(expected);
  });
});

describe('buildHeaders', () => {
  beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => undefined));
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['no token', null, false, undefined, { Accept: '*/*' }, 'No auth token found in localStorage'],
    ['a valid token, JSON, text/plain', 'valid', true, 'text/plain', { Accept: 'text/plain', 'Content-Type': 'application/json', Authorization: 'Bearer valid' }, null],
    ['an expired token is still sent', 'expired', false, undefined, { Accept: '*/*', Authorization: 'Bearer expired' }, 'JWT token expired; please login again'],
  ])('%s', (_name, which, json, accept, expected, warning) => {
    const tokens: Record<string, string> = {
      valid: makeToken({ exp: Math.floor(Date.now() / 1000) + 600 }),
      expired: makeToken({ exp: 1 }),
    };
    const token = which ? tokens[which] : undefined;
    if (token) localStorage.setItem('authToken', token);
    const want = { ...expected } as Record<string, string>;
    if (want.Authorization) want.Authorization = `Bearer ${token}`;
    expect(buildHeaders(json, accept)).toEqual(want);
    if (warning) expect(console.warn).toHaveBeenCalledWith('[api]', warning);
    else expect(console.warn).not.toHaveBeenCalled();
  });
});

describe('session-expired debounce', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(Date.UTC(2026, 0, 1));
    resetSessionExpiredDebounce();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('turns a burst of 401s into one event and a later 401 into a second', async () => {
    serviceFake({ 'GET Bids': { status: 401, text: '' } });
    const events: number[] = [];
    const onExpired = () => events.push(Date.now());
    window.addEventListener('session-expired', onExpired);
    try {
      const start = Date.now();
      const answers = [];
      for (const at of [0, 300, 900]) {
        vi.setSystemTime(start + at);
        answers.push(await authFetch(urlFor('Bids')));
      }
      expect(answers.map((r) => r.status)).toEqual([401, 401, 401]);
      expect(events).toEqual([start]);

      vi.setSystemTime(start + 1999);
      await authFetch(urlFor('Bids'));
      expect(events).toHaveLength(1);

      vi.setSystemTime(start + 2500);
      await authFetch(urlFor('Bids'));
      expect(events).toEqual([start, start + 2500]);
    } finally {
      window.removeEventListener('session-expired', onExpired);
    }
  });

  it.each([200, 403, 500])('raises nothing for status %i', async (status) => {
    serviceFake({ 'GET x': { status } });
    const listener = vi.fn();
    window.addEventListener('session-expired', listener);
    await authFetch(urlFor('x'));
    window.removeEventListener('session-expired', listener);
    expect(listener).not.toHaveBeenCalled();
  });
});
