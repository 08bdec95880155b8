// The session as the portal keeps it: token, sign-in flag and mobile number in local storage, plus what
// is read from the token's claims. This module is the only writer of those keys. The portal never checks
// the token's signature; the service does.
import { settings } from '../config';
import { logger } from './log';
import { isRecord, type Loose } from './read';
import { readLocal, removeLocal, writeLocal } from './storage';
import { localKeys, userScopedKeys } from './storageKeys';

export type Claims = Loose;

const adminLog = logger('');

/** The trimmed session token, or "" when absent or when storage cannot be read. */
export function readToken(): string {
  return (readLocal(localKeys.authToken) ?? '').trim();
}

function base64UrlToBytes(text: string): Uint8Array {
  let b64 = text.replace(/-/g, '+').replace(/_/g, '/');
  if (b64.length % 4 === 1) throw new Error('bad base64 length');
  while (b64.length % 4) b64 += '=';
  const binary = atob(b64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** The token's payload object, or undefined when it has no second part or does not decode. */
export function decodeClaims(token: string): Claims | undefined {
  const payload = token.split('.')[1];
  if (!payload) return undefined;
  try {
    const json: unknown = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(base64UrlToBytes(payload)));
    return isRecord(json) ? json : undefined;
  } catch {
    return undefined;
  }
}

/** True only when the claims carry `exp` and it is not after the current second (equal counts as expired). */
export function isExpired(token: string, nowMs: number = Date.now()): boolean {
  const exp = decodeClaims(token)?.exp;
  if (exp === undefined || exp === null) return false;
  const expSeconds = typeof exp === 'number' ? exp : Number(exp);
  if (!Number.isFinite(expSeconds)) return false;
  return expSeconds <= Math.floor(nowMs / 1000);
}

export function isSignedIn(nowMs: number = Date.now()): boolean {
  if (readLocal(localKeys.auth) !== '1') return false;
  const token = readToken();
  return token !== '' && !isExpired(token, nowMs);
}

function claimsOrWarn(token: string): Claims | undefined {
  if (!token) return undefined;
  const claims = decodeClaims(token);
  // The token itself is never logged, only the fact that it did not decode.
  if (!claims) adminLog.warn('[adminUtils] Failed to decode JWT token:', 'payload is not Base64url JSON');
  return claims;
}

function claimText(value: unknown): string | undefined {
  if (typeof value === 'string' && value !== '') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return undefined;
}

function userIdOfClaims(claims: Claims | undefined): string | undefined {
  if (!claims) return undefined;
  return claimText(claims.sub) ?? claimText(claims.userId) ?? claimText(claims.id);
}

/** The current user id: claim `sub`, else `userId`, else `id`. */
export function currentUserId(): string | undefined {
  return userIdOfClaims(claimsOrWarn(readToken()));
}

/** Drops a leading "+91" with the spaces after it, then every remaining space. */
export function normaliseMobile(text: string): string {
  return text.replace(/^\+91 */, '').replace(/ /g, '');
}

/**
 * The token's `mobile` claim, else `mobileNumber` from storage; normalised. The claim comes first because
 * the stored number is whatever the login page was last given: a signed-in user who types someone else's
 * number there (and never finishes) must not take on that person's rights, even on screen.
 */
export function currentUserMobile(): string | undefined {
  const fromClaim = claimText(claimsOrWarn(readToken())?.mobile);
  if (fromClaim !== undefined) return normaliseMobile(fromClaim);
  const stored = readLocal(localKeys.mobileNumber);
  return stored ? normaliseMobile(stored) : undefined;
}

/**
 * Whether to show administrator pages and controls. This only shapes the screen: the service checks the
 * right on every administrator request.
 */
export function isAdmin(adminMobiles: readonly string[] = settings.adminMobiles, nowMs: number = Date.now()): boolean {
  if (!isSignedIn(nowMs)) return false;
  const mobile = currentUserMobile();
  return mobile !== undefined && adminMobiles.includes(mobile);
}

/** Removes the signed-in user's keys (see `userScopedKeys`); preferences and bid-sync records stay. */
export function sessionCleanup(): void {
  for (const key of userScopedKeys) removeLocal(key);
}

/** The login page is about to have a code sent to this number (kept across a reload of /otp). */
export function rememberMobile(mobile: string): void {
  writeLocal(localKeys.mobileNumber, mobile);
}

/** The number a code was last sent to, as stored (unnormalised), or "" when there is none. */
export function rememberedMobile(): string {
  return readLocal(localKeys.mobileNumber) ?? '';
}

/**
 * Stores the token of a verified sign-in for `mobile`. When it belongs to someone other than the user the
 * stored data was left by (one family PC, several people; the old token may simply have expired, which
 * cleans nothing up), that user's filters and profile go first.
 */
export function beginSession(token: string, mobile: string): void {
  const previousToken = readToken();
  const previousUser = previousToken ? userIdOfClaims(decodeClaims(previousToken)) : undefined;
  const nextUser = userIdOfClaims(decodeClaims(token));
  if (previousUser === undefined || nextUser === undefined || previousUser !== nextUser) sessionCleanup();
  writeLocal(localKeys.authToken, token);
  writeLocal(localKeys.mobileNumber, mobile);
}

/** The frame finished the sign-in: the session counts as signed in from now on. */
export function markSignedIn(): void {
  writeLocal(localKeys.auth, '1');
}
