import { afterEach, describe, expect, it, vi } from 'vitest';
import { syncTime, traceSeconds } from './timeSync';

describe('trace answer', () => {
  it.each([
    ['fl=1\nh=127.0.0.1\nts=1765432100.123\nvisit_scheme=http\n', 1765432100.123],
    ['ts=1765432100\r\n', 1765432100],
    ['h=x\nts=\n', undefined],
    ['h=x\nts=12ab\n', undefined],
    ['h=x\n xts=5\n', undefined],
    ['', undefined],
  ])('%j gives %s', (text, seconds) => {
    expect(traceSeconds(text)).toBe(seconds);
  });
});

describe('time sync', () => {
  afterEach(() => {
    delete window.__netTimeOffset;
  });

  function answer(body: string, status = 200): typeof fetch {
    return vi.fn(() => Promise.resolve(new Response(body, { status })));
  }

  it('measures once per browsing session and raises timeSynced', async () => {
    const synced = vi.fn();
    window.addEventListener('timeSynced', synced);
    const fetchTrace = answer('h=x\nts=1000.5\n');
    await syncTime(fetchTrace, () => 400_000);
    expect(window.__netTimeOffset).toBe(600_500);
    expect(sessionStorage.getItem('netTimeOffset')).toBe('600500');

    delete window.__netTimeOffset;
    await syncTime(fetchTrace, () => 0);
    expect(fetchTrace).toHaveBeenCalledTimes(1);
    expect(window.__netTimeOffset).toBe(600_500);
    expect(synced).toHaveBeenCalledTimes(2);
    window.removeEventListener('timeSynced', synced);
  });

  it.each([
    ['a failed answer', answer('ts=1000', 503)],
    ['an answer without ts', answer('h=x\n')],
    ['a network failure', vi.fn(() => Promise.reject(new TypeError('Failed to fetch')))],
  ])('leaves the offset unset after %s', async (_case, fetchTrace) => {
    await syncTime(fetchTrace as typeof fetch, () => 0);
    expect(window.__netTimeOffset).toBeUndefined();
    expect(sessionStorage.getItem('netTimeOffset')).toBeNull();
  });
});
