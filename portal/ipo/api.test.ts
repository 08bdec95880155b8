import { describe, expect, it, vi } from 'vitest';
import { api } from '../core/api';
import { apiBaseUrl } from '../core/config';
import { ipoList, ipoRecord } from '../core/api/testing/records';
import { serviceFake } from '../core/api/testing/serviceFake';
import './index';

describe('IPO list reads', () => {
  it.each([
    ['active defaults', () => api.ipo.fetchActive(), 'ipo/CurrentUpcomingIPO?limit=100&status=Open'],
    ['active upcoming page 2', () => api.ipo.fetchActive(50, 50, 'Upcoming'), 'ipo/CurrentUpcomingIPO?limit=50&offset=50&status=Upcoming'],
    ['active with no status', () => api.ipo.fetchActive(10, 0, ''), 'ipo/CurrentUpcomingIPO?limit=10'],
    ['closed defaults', () => api.ipo.fetchClosed(), 'ipo/ClosedIPO?limit=100'],
    ['closed with offset', () => api.ipo.fetchClosed(100, 100), 'ipo/ClosedIPO?limit=100&offset=100'],
  ])('%s', async (_name, call, path) => {
    const service = serviceFake({
      'GET ipo/CurrentUpcomingIPO': { body: ipoList([]) },
      'GET ipo/ClosedIPO': { body: ipoList([]) },
    });
    await expect(call()).resolves.toEqual([]);
    const [request] = service.calls;
    expect(request?.url).toBe(`${apiBaseUrl}/${path}`);
    expect(request?.method).toBe('GET');
    expect(request?.body).toBeUndefined();
    expect(request?.headers.accept).toBe('*/*');
  });

  it.each([
    ['the envelope of the service', ipoList([ipoRecord({ symbol: 'A' }), ipoRecord({ symbol: 'B' })]), ['A', 'B']],
    ['a bare list', [ipoRecord({ symbol: 'A' })], ['A']],
    ['ipos at the top', { ipos: [ipoRecord({ symbol: 'A' })] }, ['A']],
    ['a data list', { success: true, data: [ipoRecord({ symbol: 'A' }), 'not a record', null] }, ['A']],
    ['anything else', { data: { items: [ipoRecord()] } }, []],
  ])('reads the records of %s', async (_name, body, symbols) => {
    serviceFake({ 'GET ipo/ClosedIPO': { body } });
    const records = await api.ipo.fetchClosed();
    expect(records.map((r) => r.symbol)).toEqual(symbols);
  });

  it('fails with the status text whatever the body says', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    serviceFake({ 'GET ipo/ClosedIPO': { status: 503, body: { message: 'down for maintenance' } } });
    await expect(api.ipo.fetchClosed()).rejects.toThrow('HTTP error! status: 503');
  });
});
