// Whatever happens during a session, the console never shows the session token or a piece of it.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { callService } from './client';
import { buildHeaders, resetSessionExpiredDebounce } from './http';
import { logger, scrub } from './log';
import { currentUserId, currentUserMobile, isAdmin } from './session';
import { serviceFake } from './testing/serviceFake';
import { makeToken } from './testing/tokens';

afterEach(() => {
  vi.restoreAllMocks();
});

function captureConsole(): string[] {
  const lines: string[] = [];
  for (const method of ['log', 'info', 'warn', 'error', 'debug'] as const) {
    vi.spyOn(console, method).mockImplementation((...args: unknown[]) => {
      lines.push(args.map((a) => (a instanceof Error ? `${a.name}: ${a.message}` : typeof a === 'string' ? a : JSON.stringify(a))).join(' '));
    });
  }
  return lines;
}

function pieces(token: string): string[] {
  // The token, each of its parts, and every 12-character window of the signature and payload.
  const out = [token, ...token.split('.')];
  for (const part of token.split('.').slice(1)) for (let i = 0; i + 12 <= part.length; i += 4) out.push(part.slice(i, i + 12));
  return out.filter((p) => p.length >= 8);
}

describe('logging never carries the token', () => {
  it.each([
    ['a valid token', makeToken({ sub: 'u1', mobile: '9000000001', exp: Math.floor(Date.now() / 1000) + 600 })],
    ['an expired token', makeToken({ sub: 'u1', exp: 1 })],
    ['a token that does not decode', 'eyJhbGciOiJIUzI1NiJ9.not*base64*payload.c2lnbmF0dXJlLXBhcnQtdGhhdC1pcy1sb25n'],
  ])('%s through every step of a session', async (_name, token) => {
    const lines = captureConsole();
    resetSessionExpiredDebounce();
    localStorage.setItem('authToken', token);
    localStorage.setItem('auth', '1');

    // A service that echoes the token back in its error bodies, in every shape it could.
    serviceFake({
      'GET probe': [
        { status: 401, body: { message: `bad token ${token}` } },
        { status: 500, text: `Bearer ${token}` },
        { status: 400, body: { errors: [token.split('.')[2]] } },
        { body: { ok: token } },
      ],
    });
    const ops = ['messageFirst', 'statusOnly', 'full', 'statusOnly'] as const;
    for (const errorMode of ops) {
      await callService({ name: 'Probe.op', path: 'probe', body: { token }, errorMode, failureLog: 'Error probing:' }).catch(() => undefined);
    }
    buildHeaders(true);
    currentUserId();
    currentUserMobile();
    isAdmin(['9000000001']);
    logger('Probe').info('explicit', token, { nested: token }, new Error(`boom ${token}`));

    expect(lines.length).toBeGreaterThan(8);
    const all = lines.join('\n');
    for (const piece of pieces(token)) expect(all).not.toContain(piece);
  });

  it('scrubs JWT-shaped text even when it is not the stored token', () => {
    const other = makeToken({ sub: 'someone-else' });
    expect(scrub(`got ${other} here`)).toBe('got [redacted] here');
  });
});
