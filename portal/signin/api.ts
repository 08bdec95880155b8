// The two sign-in calls. They go straight to the service without the session client: there is no session yet,
// and a 401 here must not raise "session-expired".
import { publicJsonHeaders, urlFor } from '../core/api/http';

export interface SignInAnswer {
  ok: boolean;
  status: number;
  /** The parsed body; undefined when it is empty or not JSON. */
  body: unknown;
}

async function post(path: string, body: unknown): Promise<SignInAnswer> {
  const response = await fetch(urlFor(path), {
    method: 'POST',
    headers: publicJsonHeaders(),
    body: JSON.stringify(body),
  });
  let parsed: unknown;
  try {
    const text = await response.text();
    parsed = text ? (JSON.parse(text) as unknown) : undefined;
  } catch {
    parsed = undefined;
  }
  return { ok: response.ok, status: response.status, body: parsed };
}

export function requestCode(mobile: string): Promise<SignInAnswer> {
  return post('Auth/request-otp', { mobile });
}

export function verifyCode(mobile: string, otp: string): Promise<SignInAnswer> {
  const agent = typeof navigator !== 'undefined' ? navigator.userAgent : '';
  return post('Auth/verify-otp', { mobile, otp, deviceInfo: agent || 'Web Browser' });
}
