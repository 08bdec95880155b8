import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { api } from '../core/api';
import type { AccountPage } from './api';
import './api';
import { useIfscLookup } from './form/useIfscLookup';
import { useAccountList } from './list/useAccountList';
import { toAccountView } from './model';

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

function page(ids: string[], count: number): AccountPage {
  return { accounts: ids.map((id) => toAccountView({ id, depositoryType: 'CDSL' })).filter((a) => !!a), received: ids.length, count };
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => {
    resolve = r;
  });
  return { promise, resolve };
}

describe('loading the list', () => {
  it('drops the answer of an older fresh load that arrives after a newer one', async () => {
    const slow = deferred<AccountPage>();
    const fast = deferred<AccountPage>();
    const getAll = vi.spyOn(api.accounts, 'getAll').mockReturnValueOnce(slow.promise).mockReturnValueOnce(fast.promise);
    const { result } = renderHook(() => useAccountList('7'));
    await waitFor(() => expect(getAll).toHaveBeenCalledTimes(1));
    act(() => void result.current.freshLoad());
    await act(async () => fast.resolve(page(['new'], 1)));
    await act(async () => slow.resolve(page(['old-1', 'old-2'], 2)));
    expect(result.current.accounts.map((a) => a.id)).toEqual(['new']);
    expect(result.current.loading).toBe(false);
  });

  it('appends the next page without repeating accounts and stops when all are loaded', async () => {
    const first = Array.from({ length: 25 }, (_, i) => String(i));
    vi.spyOn(api.accounts, 'getAll')
      .mockResolvedValueOnce(page(first, 30))
      .mockResolvedValueOnce(page(['24', '25', '26', '27', '28', '29'], 30));
    const { result } = renderHook(() => useAccountList(null));
    await waitFor(() => expect(result.current.accounts).toHaveLength(25));
    expect(result.current.hasMore).toBe(true);
    await act(() => result.current.loadMore());
    expect(result.current.accounts).toHaveLength(30);
    expect(result.current.hasMore).toBe(false);
  });

  it('shows the failure of a fresh load and keeps the list of a failed append', async () => {
    const getAll = vi.spyOn(api.accounts, 'getAll').mockRejectedValueOnce(new Error('HTTP error! status: 500'));
    const { result } = renderHook(() => useAccountList('7'));
    await waitFor(() => expect(result.current.error).toBe('Failed to load accounts. Please try again.'));
    getAll.mockResolvedValueOnce(page(Array.from({ length: 25 }, (_, i) => String(i)), 40)).mockRejectedValueOnce(new Error('down'));
    await act(() => result.current.freshLoad());
    await act(() => result.current.loadMore());
    expect(result.current.accounts).toHaveLength(25);
    expect(result.current.error).toBeNull();
  });
});

describe('IFSC lookup', () => {
  it('asks once, 400 ms after the eleventh character, and never for an older value', async () => {
    vi.useFakeTimers();
    const fetchMock = vi.spyOn(globalThis, 'fetch').mockResolvedValue(
      new Response(JSON.stringify({ BANK: 'HDFC Bank', BRANCH: 'VASAI WEST', CITY: 'THANE' }), { status: 200 }),
    );
    const setName = vi.fn();
    const { result, rerender } = renderHook(({ ifsc }) => useIfscLookup(ifsc, setName), { initialProps: { ifsc: '' } });
    rerender({ ifsc: 'HDFC000040' });
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(fetchMock).not.toHaveBeenCalled();
    rerender({ ifsc: 'HDFC0000401' });
    await act(() => vi.advanceTimersByTimeAsync(300));
    rerender({ ifsc: 'HDFC0000408' });
    await act(() => vi.advanceTimersByTimeAsync(399));
    expect(fetchMock).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(String(fetchMock.mock.calls[0]?.[0])).toMatch(/\/ifsc\/HDFC0000408$/);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(setName).toHaveBeenLastCalledWith('HDFC Bank');
    expect(result.current).toEqual({ looking: false, error: '', branch: 'VASAI WEST - THANE' });

    // A shorter code takes away what the lookup filled in.
    rerender({ ifsc: 'HDFC000040' });
    expect(setName).toHaveBeenLastCalledWith('');
    expect(result.current.branch).toBe('');
  });

  it('reports an unknown code without blocking anything', async () => {
    vi.useFakeTimers();
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('{}', { status: 404 }));
    const setName = vi.fn();
    const { result } = renderHook(() => useIfscLookup('ZZZZ0000000', setName));
    await act(() => vi.advanceTimersByTimeAsync(400));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(result.current.error).toBe('Invalid IFSC code or unable to fetch details');
    expect(setName).toHaveBeenLastCalledWith('');
  });
});
