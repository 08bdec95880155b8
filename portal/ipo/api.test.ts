import { afterEach, describe, expect, it, vi } from 'vitest';

vi.mock('../core/config', () => ({
  apiBaseUrl: 'http://svc.test/api',
  settings: { adminMobiles: [], serviceOrigin: 'http://svc.test' },
}));

const { api } = await import('../core/api');
await import('./index');

afterEach(() => vi.unstubAllGlobals());

function stubFetch(status: number, body: string) {
  const fetchMock = vi.fn(async () => new Response(body, { status }));
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

describe('IPO list reads', () => {
  it.each([
    ['active defaults', () => api.ipo.fetchActive(), 'ipo/CurrentUpcomingIPO?limit=100&status=Open'],
    ['active upcoming page 2', () => api.ipo.fetchActive(50, 50, 'Upcoming'), 'ipo/CurrentUpcomingIPO?limit=50&offset=50&status=Upcoming'],
    ['active with no status', () => api.ipo.fetchActive(10, 0, ''), 'ipo/CurrentUpcomingIPO?limit=10'],
    ['closed defaults', () => api.ipo.fetchClosed(), 'ipo/ClosedIPO?limit=100'],
    ['closed with offset', () => api.ipo.fetchClosed(100, 100), 'ipo/ClosedIPO?limit=100&offset=100'],
  ])('%s', async (_name, call, path) => {
    const fetchMock = stubFetch(200, '{"success":true,"data":{"ipos":[]}}');
    await expect(call()).resolves.toEqual({ success: true, data: { ipos: [] } });
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe(`http://svc.test/api/${path}`);
    expect(init.method).toBe('GET');
    expect(init.body).toBeUndefined();
    expect((init.headers as Record<string, string>).Accept).toBe('*/*');
  });

  it('fails with the status text whatever the body says', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    stubFetch(503, '{"message":"down for maintenance"}');
    await expect(api.ipo.fetchClosed()).rejects.toThrow('HTTP error! status: 503');
  });
});
