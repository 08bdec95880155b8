// The session as the portal keeps it: token, sign-in flag and mobile number in local storage, plus what
// is read from the token's claims. The portal never checks the token's signature; the service does.
import { settings } from '../config';
import { logger } from './log';
import { readLocal, removeLocal } from './storage';

export const storageKeys = {
  token: 'authToken',
  auth: 'auth',
  mobile: 'mobileNumber',
} as const;

export type Claims = Record<string, unknown>;

const adminLog = logger('');

/** The trimmed session token, or "" when absent or when storage cannot be read. */
export function readToken(): string {
  return (readLocal(storageKeys.token) ?? '').trim();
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
    return json !== null && typeof json === 'object' && !Array.isArray(json) ? (json as Claims) : undefined;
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
  if (readLocal(storageKeys.auth) !== '1') return false;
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

/** The current user id: claim `sub`, else `userId`, else `id`. */
export function currentUserId(): string | undefined {
  const claims = claimsOrWarn(readToken());
  if (!claims) return undefined;
  return claimText(claims.sub) ?? claimText(claims.userId) ?? claimText(claims.id);
}

/** Drops a leading "+91" with the spaces after it, then every remaining space. */
export function normaliseMobile(text: string): string {
  return text.replace(/^\+91 */, '').replace(/ /g, '');
}

/** `mobileNumber` from storage, else the token's `mobile` claim; normalised. */
export function currentUserMobile(): string | undefined {
  const stored = readLocal(storageKeys.mobile);
  if (stored) return normaliseMobile(stored);
  const fromClaim = claimText(claimsOrWarn(readToken())?.mobile);
  return fromClaim === undefined ? undefined : normaliseMobile(fromClaim);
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

/** Keys removed at the end of a session, in this order. Preferences and bid-sync records stay. */
export const sessionKeys = [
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
] as const;

export function sessionCleanup(): void {
  for (const key of sessionKeys) removeLocal(key);
}
