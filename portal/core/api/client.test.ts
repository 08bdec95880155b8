import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiBaseUrl } from '../config';
import { api, callService, namespaces, plugOperations } from './client';
import { ServiceError } from './errors';
import { resetSessionExpiredDebounce } from './http';
import { serviceFake } from './testing/serviceFake';
import { signIn } from './testing/tokens';
import { userRecord } from './testing/records';
import { extractUserList, readUser } from './users';
import './users';

// How a feature adds its operations (type side of the mechanism).
declare module './client' {
  interface VersionsOperations {
    probe?(): Promise<unknown>;
  }
}

beforeEach(() => {
  for (const method of ['log', 'warn', 'error'] as const) vi.spyOn(console, method).mockImplementation(() => undefined);
  resetSessionExpiredDebounce();
});
afterEach(() => {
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
    const service = serviceFake({ 'POST Bids': { body: { success: true, data: [1] } } });
    const answer = await callService({
      name: 'Bids.create',
      method: 'POST',
      path: '/Bids',
      query: { dryRun: false },
      body: [{ a: 1 }],
      failureLog: 'Error creating bids:',
    });
    expect(answer).toEqual({ success: true, data: [1] });
    const [request] = service.calls;
    expect(request?.url).toBe(`${apiBaseUrl}/Bids?dryRun=false`);
    expect(request?.method).toBe('POST');
    expect(request?.body).toEqual([{ a: 1 }]);
    expect(request?.headers).toEqual({ accept: '*/*', 'content-type': 'application/json', authorization: `Bearer ${token}` });
  });

  it.each([
    ['empty body without fallback fails', {}, ''],
    ['empty body with fallback', { onEmpty: () => ({}) }, {}],
    ['non-JSON body with list fallback', { onEmpty: () => [] }, []],
    ['body not read at all', { ignoreBody: true }, undefined],
  ])('success answer: %s', async (_name, extra, expected) => {
    serviceFake({ 'GET x': { text: expected === '' ? '' : 'OK' } });
    const run = callService({ name: 'X.op', path: 'x', failureLog: 'Error:', ...extra });
    if (expected === '') await expect(run).rejects.toBeInstanceOf(SyntaxError);
    else await expect(run).resolves.toEqual(expected);
  });

  it('fails with the error text and status, logs the failure, and raises session-expired on 401', async () => {
    signIn({ exp: Math.floor(Date.now() / 1000) + 600 });
    serviceFake({ 'PUT ipo/1': { status: 401, body: { message: 'Token revoked' } } });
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
    serviceFake({ 'GET Users': failure });
    await expect(callService({ name: 'Users.fetchAll', path: 'Users', failureLog: 'Error fetching users:' })).rejects.toBe(failure);
    expect(console.error).toHaveBeenCalledWith('[Users.fetchAll]', 'Error fetching users:', expect.any(TypeError));
  });

  it('lets an operation read a failed body its own way', async () => {
    serviceFake({ 'GET Bids': { status: 422, body: { detail: 'x' } } });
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
  const users = [userRecord({ id: 1, mobile: '9000000001', name: 'A' })];
  const read = [{ id: '1', mobile: '9000000001', name: 'A', email: '', role: 'Admin', createdAt: '' }];
  it.each([
    ['data.users with success', { success: true, data: { users } }, read],
    ['data list with success', { success: true, data: users }, read],
    ['data ignored without success', { success: false, data: users }, []],
    ['users at the top', { users }, read],
    ['a bare list', users, read],
    ['anything else', { data: 'nope' }, []],
  ])('takes the list from %s', async (_name, body, expected) => {
    expect(extractUserList(body)).toEqual(expected);
    const service = serviceFake({ 'GET Users': { body } });
    await expect(api.users.fetchAll()).resolves.toEqual(expected);
    expect(service.calls[0]?.url).toBe(`${apiBaseUrl}/Users`);
  });

  it.each([
    ['an entry without an id is dropped', { mobile: '9' }, undefined],
    ['numbers read as text, fullName stands in for name', { id: 7, mobile: 9000000007, fullName: 'Asha' }, { id: '7', mobile: '9000000007', name: 'Asha' }],
    ['missing texts read as empty', { id: 'u-8', name: null }, { id: 'u-8', mobile: '', name: '', email: '', role: '' }],
  ])('reads each user: %s', (_name, raw, expected) => {
    const user = readUser(raw);
    if (expected === undefined) expect(user).toBeUndefined();
    else expect(user).toMatchObject(expected);
  });

  it('fails with the status text, whatever the body says', async () => {
    serviceFake({ 'GET Users': { status: 403, body: { message: 'secret details' } } });
    await expect(api.users.fetchAll()).rejects.toThrow('HTTP error! status: 403');
  });
});
