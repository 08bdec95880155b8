import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiBaseUrl } from '../config';
import { api, callService, namespaces, plugOperations } from './client';
import { ServiceError } from './errors';
import { resetSessionExpiredDebounce } from './http';
import { signIn } from './testing/tokens';
import { extractUserList } from './users';
import './users';

// How a feature adds its operations (type side of the mechanism).
declare module './client' {
  interface VersionsOperations {
    probe?(): Promise<unknown>;
  }
}

let fetchMock: ReturnType<typeof vi.fn>;

beforeEach(() => {
  fetchMock = vi.fn();
  vi.stubGlobal('fetch', fetchMock);
  for (const method of ['log', 'warn', 'error'] as const) vi.spyOn(console, method).mockImplementation(() => undefined);
  resetSessionExpiredDebounce();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('the client object', () => {
  it('has the nine namespaces', () => {
    expect(Object.keys(api).sort()).toEqual([...namespaces].sort());
    expect(namespaces).toHaveLength(9);
  });

  it('plugs operations in and refuses a second, different operation of the same name', () => {
    const probe = async () => 'ok';
    plugOperations('versions', { probe });
    plugOperations('versions', { probe });
    expect(api.versions.probe).toBe(probe);
    expect(() => plugOperations('versions', { probe: async () => 'other' })).toThrow(/versions\.probe/);
  });
});

describe('callService', () => {
  it('sends method, URL, JSON body and bearer token, and returns the parsed answer', async () => {
    const token = signIn({ exp: Math.floor(Date.now() / 1000) + 600 });
    fetchMock.mockResolvedValue(new Response('{"success":true,"data":[1]}', { status: 200 }));
    const answer = await callService({
      name: 'Bids.create',
      method: 'POST',
      path: '/Bids',
      query: { dryRun: false },
      body: [{ a: 1 }],
      failureLog: 'Error creating bids:',
    });
    expect(answer).toEqual({ success: true, data: [1] });
    const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
    expect(url).toBe(`${apiBaseUrl}/Bids?dryRun=false`);
    expect(init.method).toBe('POST');
    expect(init.body).toBe('[{"a":1}]');
    expect(init.headers).toEqual({ Accept: '*/*', 'Content-Type': 'application/json', Authorization: `Bearer ${token}` });
  });

  it.each([
    ['empty body without fallback fails', {}, ''],
    ['empty body with fallback', { onEmpty: () => ({}) }, {}],
    ['non-JSON body with list fallback', { onEmpty: () => [] }, []],
    ['body not read at all', { ignoreBody: true }, undefined],
  ])('success answer: %s', async (_name, extra, expected) => {
    fetchMock.mockResolvedValue(new Response(expected === '' ? '' : 'OK', { status: 200 }));
    const run = callService({ name: 'X.op', path: 'x', failureLog: 'Error:', ...extra });
    if (expected === '') await expect(run).rejects.toBeInstanceOf(SyntaxError);
    else await expect(run).resolves.toEqual(expected);
  });

  it('fails with the error text and status, logs the failure, and raises session-expired on 401', async () => {
    signIn({ exp: Math.floor(Date.now() / 1000) + 600 });
    fetchMock.mockResolvedValue(new Response('{"message":"Token revoked"}', { status: 401 }));
    const expired = vi.fn();
    window.addEventListener('session-expired', expired);
    const run = callService({ name: 'Ipo.update', method: 'PUT', path: 'ipo/1', body: {}, errorMode: 'messageFirst', failureLog: 'Error updating IPO:' });
    await expect(run).rejects.toEqual(new ServiceError('Token revoked', 401));
    window.removeEventListener('session-expired', expired);
    expect(expired).toHaveBeenCalledTimes(1);
    expect(console.error).toHaveBeenCalledWith('[Ipo.update]', 'Error updating IPO:', expect.any(Error));
  });

  it('passes network failures on unchanged after logging them', async () => {
    const failure = new TypeError('Failed to fetch');
    fetchMock.mockRejectedValue(failure);
    await expect(callService({ name: 'Users.fetchAll', path: 'Users', failureLog: 'Error fetching users:' })).rejects.toBe(failure);
    expect(console.error).toHaveBeenCalledWith('[Users.fetchAll]', 'Error fetching users:', expect.any(TypeError));
  });

  it('lets an operation read a failed body its own way', async () => {
    fetchMock.mockResolvedValue(new Response('{"detail":"x"}', { status: 422 }));
    const run = callService({
      name: 'Bids.create',
      path: 'Bids',
      failureLog: 'Error:',
      errorMode: async (response, fallback) => `${fallback} / ${((await response.json()) as { detail: string }).detail}`,
    });
    await expect(run).rejects.toThrow('HTTP error! status: 422 / x');
  });
});

describe('users.fetchAll', () => {
  const users = [{ id: 1, mobile: '9000000001', name: 'A' }];
  it.each([
    ['data.users with success', { success: true, data: { users } }, users],
    ['data list with success', { success: true, data: users }, users],
    ['data ignored without success', { success: false, data: users }, []],
    ['users at the top', { users }, users],
    ['a bare list', users, users],
    ['anything else', { data: 'nope' }, []],
  ])('takes the list from %s', async (_name, body, expected) => {
    expect(extractUserList(body)).toEqual(expected);
    fetchMock.mockResolvedValue(new Response(JSON.stringify(body), { status: 200 }));
    await expect(api.users.fetchAll()).resolves.toEqual(expected);
    expect(fetchMock.mock.calls[0]?.[0]).toBe(`${apiBaseUrl}/Users`);
  });

  it('fails with the status text, whatever the body says', async () => {
    fetchMock.mockResolvedValue(new Response('{"message":"secret details"}', { status: 403 }));
    await expect(api.users.fetchAll()).rejects.toThrow('HTTP error! status: 403');
  });
});
