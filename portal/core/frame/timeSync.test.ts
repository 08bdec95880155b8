import { afterEach, describe, expect, it, vi } from 'vitest';
import { serviceFake, type FakeReply } from '../api/testing/serviceFake';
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

  it('measures once per browsing session and raises timeSynced', async () => {
    const synced = vi.fn();
    window.addEventListener('timeSynced', synced);
    const service = serviceFake({ 'GET /cdn-cgi/trace': { text: 'h=x\nts=1000.5\n' } });
    await syncTime(service.fetch, () => 400_000);
    expect(window.__netTimeOffset).toBe(600_500);
    expect(sessionStorage.getItem('netTimeOffset')).toBe('600500');

    delete window.__netTimeOffset;
    await syncTime(service.fetch, () => 0);
    expect(service.calls).toHaveLength(1);
    expect(window.__netTimeOffset).toBe(600_500);
    expect(synced).toHaveBeenCalledTimes(2);
    window.removeEventListener('timeSynced', synced);
  });

  it.each<[string, FakeReply]>([
    ['a failed answer', { status: 503, text: 'ts=1000' }],
    ['an answer without ts', { text: 'h=x\n' }],
    ['a network failure', new TypeError('Failed to fetch')],
  ])('leaves the offset unset after %s', async (_case, reply) => {
    const service = serviceFake({ 'GET /cdn-cgi/trace': reply });
    await syncTime(service.fetch, () => 0);
    expect(window.__netTimeOffset).toBeUndefined();
    expect(sessionStorage.getItem('netTimeOffset')).toBeNull();
  });
});
