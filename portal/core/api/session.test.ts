import { describe, expect, it } from 'vitest';
import {
  beginSession,
  currentUserId,
  currentUserMobile,
  decodeClaims,
  isAdmin,
  isExpired,
  isSignedIn,
  markSignedIn,
  normaliseMobile,
  readToken,
  rememberMobile,
  sessionCleanup,
} from './session';
import { makeToken } from './testing/tokens';

const now = Date.UTC(2026, 7, 12, 10, 0, 0, 750); // 750 ms into a second: expiry compares whole seconds
const nowSeconds = Math.floor(now / 1000);

describe('claims and expiry', () => {
  it.each([
    ['exp a second ahead', makeToken({ exp: nowSeconds + 1 }), false],
    ['exp equal to the current second', makeToken({ exp: nowSeconds }), true],
    ['exp in the past', makeToken({ exp: nowSeconds - 3600 }), true],
    ['no exp at all', makeToken({ sub: '7' }), false],
    ['exp as numeric text', makeToken({ exp: String(nowSeconds) }), true],
    ['payload that is not JSON', 'aGVhZA.bm90LWpzb24.sig', false],
    ['no second part', 'just-one-part', false],
    ['empty token', '', false],
  ])('%s → expired %s', (_name, token, expected) => {
    expect(isExpired(token, now)).toBe(expected);
  });

  it('decodes Base64url payloads without padding, with - and _ and UTF-8 text', () => {
    // "?>" and "~" produce "-" and "_" in Base64url; the name exercises multi-byte UTF-8.
    const claims = { sub: '?>?>~~~', name: 'Śrīnivās ₹', n: 1 };
    const token = makeToken(claims);
    expect(token.split('.')[1]).toMatch(/[-_]/);
    expect(token).not.toContain('=');
    expect(decodeClaims(token)).toEqual(claims);
  });

  it.each([
    ['a JSON array payload', `x.${btoa('[1,2]')}.y`],
    ['invalid UTF-8 bytes', `x.${btoa('\xff\xfe{}')}.y`],
    ['a broken Base64 length', 'x.a.y'],
  ])('gives no claims for %s', (_name, token) => {
    expect(decodeClaims(token)).toBeUndefined();
  });
});

describe('signed in, user id and mobile', () => {
  const valid = makeToken({ exp: nowSeconds + 60, sub: 'u-1' });

  it.each([
    ['auth "1" and a valid token', '1', valid, true],
    ['auth "true"', 'true', valid, false],
    ['no auth flag', null, valid, false],
    ['an expired token', '1', makeToken({ exp: nowSeconds }), false],
    ['a token of spaces', '1', '   ', false],
  ])('%s → %s', (_name, auth, token, expected) => {
    if (auth !== null) localStorage.setItem('auth', auth);
    localStorage.setItem('authToken', token);
    expect(isSignedIn(now)).toBe(expected);
  });

  it('reads the token trimmed', () => {
    localStorage.setItem('authToken', `  ${valid}\n`);
    expect(readToken()).toBe(valid);
  });

  it.each([
    [{ sub: 'S', userId: 'U', id: 'I' }, 'S'],
    [{ userId: 'U', id: 'I' }, 'U'],
    [{ id: 42 }, '42'],
    [{ name: 'nobody' }, undefined],
  ])('user id from %j is %s', (claims, expected) => {
    localStorage.setItem('authToken', makeToken(claims));
    expect(currentUserId()).toBe(expected);
  });

  it.each([
    ['+91 98765 43210', '9876543210'],
    ['+91   9876543210', '9876543210'],
    ['98765 43 210', '9876543210'],
    ['9876543210', '9876543210'],
    ['0091 9876543210', '00919876543210'],
  ])('normalises %s to %s', (input, expected) => {
    expect(normaliseMobile(input)).toBe(expected);
  });

  it("takes the token's mobile claim first, else the stored number", () => {
    localStorage.setItem('mobileNumber', '+91 98765 43210');
    expect(currentUserMobile()).toBe('9876543210');
    localStorage.setItem('authToken', makeToken({ sub: '1' }));
    expect(currentUserMobile()).toBe('9876543210');
    localStorage.setItem('authToken', makeToken({ mobile: '+91 90000 00009' }));
    expect(currentUserMobile()).toBe('9000000009');
  });
});

describe('administrator test', () => {
  const list = ['9000000001'];
  it.each([
    ['stored with +91 and spaces', '+91 90000 00001', true],
    ['ten digits', '9000000001', true],
    ['another number', '9000000002', false],
  ])('mobile %s → %s', (_name, mobile, expected) => {
    localStorage.setItem('auth', '1');
    localStorage.setItem('authToken', makeToken({ exp: nowSeconds + 60 }));
    localStorage.setItem('mobileNumber', mobile);
    expect(isAdmin(list, now)).toBe(expected);
  });

  it('is never true for a signed-out user on the list', () => {
    localStorage.setItem('authToken', makeToken({ exp: nowSeconds + 60, mobile: '9000000001' }));
    expect(isAdmin(list, now)).toBe(false);
  });

  it.each([
    ['a user who typed the administrator number on the login page', '9000000002', '9000000001', false],
    ['the administrator, whatever number was typed last', '9000000001', '9876543210', true],
  ])('decides from the signed-in token for %s', (_name, claimed, typed, expected) => {
    localStorage.setItem('auth', '1');
    localStorage.setItem('authToken', makeToken({ exp: nowSeconds + 60, mobile: claimed }));
    rememberMobile(typed);
    expect(isAdmin(list, now)).toBe(expected);
  });

  it('falls back to the mobile claim when the token decodes and nothing is stored', () => {
    localStorage.setItem('auth', '1');
    localStorage.setItem('authToken', makeToken({ exp: nowSeconds + 60, mobile: '9000000001' }));
    expect(isAdmin(list, now)).toBe(true);
  });
});

describe('session cleanup', () => {
  it('removes the session and the user filters but keeps preferences and sync records', () => {
    const kept = {
      confidentialModePrefs: '{"enabled":true}',
      siteTourCompleted: 'true',
      'vellora-theme': 'light',
      vellora_ambient_visit_seed: '3',
      bidStatusSyncCooldowns: '{}',
      bidAllSyncCooldowns: '{}',
    };
    const removed = [
      'auth',
      'currentPage',
      'authToken',
      'mobileNumber',
      'userProfile',
      'selectedAccountForEdit',
      'accountsUserFilter',
      'allotmentUserFilter',
      'bidsUserFilter',
      'applyUserFilter',
      'adminUserFilter',
    ];
    for (const key of removed) localStorage.setItem(key, 'x');
    for (const [key, value] of Object.entries(kept)) localStorage.setItem(key, value);

    sessionCleanup();

    for (const key of removed) expect(localStorage.getItem(key), key).toBeNull();
    for (const [key, value] of Object.entries(kept)) expect(localStorage.getItem(key)).toBe(value);
  });
});

describe('beginning a session', () => {
  const userData = ['adminUserFilter', 'bidsUserFilter', 'userProfile', 'currentPage'] as const;

  it.each([
    ['another user over an expired session', makeToken({ sub: 'u-1', exp: 1 }), 'u-2', false],
    ['another user over a live session', makeToken({ sub: 'u-1', exp: nowSeconds + 60 }), 'u-2', false],
    ['an earlier token that does not decode', 'not.a-token', 'u-2', false],
    ['the same user again after the token expired', makeToken({ sub: 'u-1', exp: 1 }), 'u-1', true],
  ])("%s: the stored user's data stays only for the same user", (_name, earlier, nextUser, kept) => {
    localStorage.setItem('authToken', earlier);
    localStorage.setItem('auth', '1');
    for (const key of userData) localStorage.setItem(key, 'x');
    localStorage.setItem('confidentialModePrefs', '{"enabled":true}');
    rememberMobile('9876543210');

    const token = makeToken({ sub: nextUser, exp: nowSeconds + 3600 });
    beginSession(token, '9876543210');

    for (const key of userData) expect(localStorage.getItem(key), key).toBe(kept ? 'x' : null);
    expect(localStorage.getItem('authToken')).toBe(token);
    expect(localStorage.getItem('mobileNumber')).toBe('9876543210');
    expect(localStorage.getItem('confidentialModePrefs')).toBe('{"enabled":true}');
    // Signed in only once the frame has finished the hand-over.
    expect(localStorage.getItem('auth')).toBe(kept ? '1' : null);
    markSignedIn();
    expect(localStorage.getItem('auth')).toBe('1');
  });
});
