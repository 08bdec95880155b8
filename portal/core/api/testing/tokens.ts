// Unsigned test tokens: the portal reads claims only, so the signature part is any Base64url text.
import { beginSession, markSignedIn } from '../session';

function base64Url(text: string): string {
  const bytes = new TextEncoder().encode(text);
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function makeToken(claims: Record<string, unknown>, signature = 'c2lnbmF0dXJlLW5vdC1jaGVja2VkLWJ5LXRoZS1wb3J0YWw'): string {
  return `${base64Url(JSON.stringify({ alg: 'HS256', typ: 'JWT' }))}.${base64Url(JSON.stringify(claims))}.${signature}`;
}

/** A session token that expires an hour from now (the service's tokens carry `sub`, `mobile` and `exp`). */
export function liveToken(claims: Record<string, unknown> = {}): string {
  return makeToken({ exp: Math.floor(Date.now() / 1000) + 3600, ...claims });
}

/** Stores a signed-in session the way sign-in and the frame leave it. */
export function signIn(claims: Record<string, unknown>, mobile = '9876543210'): string {
  const token = makeToken(claims);
  beginSession(token, mobile);
  markSignedIn();
  return token;
}
