// The two sign-in calls, and what their answers mean for the pages. They go straight to the service without
// the session client: there is no session yet, and a 401 here must not raise "session-expired". A network
// failure rejects; every answer the service gives comes back as one of the outcomes below.
import { publicJsonHeaders, urlFor } from '../core/api/http';
import { child, isRecord, text } from '../core/api/read';

/** What the deleted-account view shows. */
export interface DeletedAccount {
  message: string;
  deletedAt?: string;
  deletedReason?: string;
}

export type RequestCodeOutcome =
  | { kind: 'sent' }
  /** `ok`: the status was a success all the same. */
  | { kind: 'deleted'; account: DeletedAccount; ok: boolean; status: number }
  | { kind: 'refused'; status: number };

export type VerifyOutcome =
  | { kind: 'token'; token: string }
  | { kind: 'deleted'; account: DeletedAccount }
  | { kind: 'refused'; status: number }
  /** A success without a token; `shape` describes the answer for the log without any of its values. */
  | { kind: 'no-token'; shape: string };

/** The deleted-account form of an answer (whatever its status): `data` with `deletedAt` or `deletedReason`, and `message`. */
export function deletedAccountOf(answer: unknown): DeletedAccount | undefined {
  const data = child(answer, 'data');
  if (!data || (!('deletedAt' in data) && !('deletedReason' in data))) return undefined;
  const message = text(data, 'message');
  if (message === undefined) return undefined;
  const view: DeletedAccount = { message };
  const at = text(data, 'deletedAt');
  const reason = text(data, 'deletedReason');
  if (at) view.deletedAt = at;
  if (reason) view.deletedReason = reason;
  return view;
}

/**
 * The session token of a verify answer: inside `data` when the answer has it (`token`, `accessToken`,
 * `jwtToken`), else at the top (`token`, `accessToken`); an answer that is a bare JSON text is the token.
 */
export function tokenOf(answer: unknown): string | undefined {
  if (typeof answer === 'string') return answer.trim() === '' ? undefined : answer;
  if (!isRecord(answer)) return undefined;
  if (answer.data !== undefined && answer.data !== null) {
    return isRecord(answer.data) ? stringField(answer.data, 'token', 'accessToken', 'jwtToken') : undefined;
  }
  return stringField(answer, 'token', 'accessToken');
}

// Tokens are texts; a number in a token field is no token.
function stringField(record: Record<string, unknown>, ...names: string[]): string | undefined {
  for (const name of names) {
    const value = record[name];
    if (typeof value === 'string' && value.trim() !== '') return value;
  }
  return undefined;
}

/** The shape of an answer for the log, without any of its values (a token must never reach the console). */
export function answerShape(answer: unknown): string {
  if (Array.isArray(answer)) return `array(${String(answer.length)})`;
  if (!isRecord(answer)) return typeof answer;
  return `{${Object.entries(answer)
    .map(([key, value]) => `${key}: ${isRecord(value) ? answerShape(value) : Array.isArray(value) ? 'array' : typeof value}`)
    .join(', ')}}`;
}

/** A request-code answer: a deleted account (any status), a refusal, or the code is on its way. */
export function requestCodeOutcome(ok: boolean, status: number, body: unknown): RequestCodeOutcome {
  const account = deletedAccountOf(body);
  if (account) return { kind: 'deleted', account, ok, status };
  // Any code value a success may carry is ignored: the code travels by SMS only.
  return ok ? { kind: 'sent' } : { kind: 'refused', status };
}

/** A verify answer: a deleted account (any status), a refusal, the token, or a success without one. */
export function verifyOutcome(ok: boolean, status: number, body: unknown): VerifyOutcome {
  const account = deletedAccountOf(body);
  if (account) return { kind: 'deleted', account };
  if (!ok) return { kind: 'refused', status };
  const token = tokenOf(body);
  return token ? { kind: 'token', token } : { kind: 'no-token', shape: answerShape(body) };
}

interface RawAnswer {
  ok: boolean;
  status: number;
  /** The parsed body; undefined when it is empty or not JSON. */
  body: unknown;
}

async function post(path: string, body: unknown): Promise<RawAnswer> {
  const response = await fetch(urlFor(path), {
    method: 'POST',
    headers: publicJsonHeaders(),
    body: JSON.stringify(body),
  });
  let parsed: unknown;
  try {
    const bodyText = await response.text();
    parsed = bodyText ? (JSON.parse(bodyText) as unknown) : undefined;
  } catch {
    parsed = undefined;
  }
  return { ok: response.ok, status: response.status, body: parsed };
}

export async function requestCode(mobile: string): Promise<RequestCodeOutcome> {
  const answer = await post('Auth/request-otp', { mobile });
  return requestCodeOutcome(answer.ok, answer.status, answer.body);
}

export async function verifyCode(mobile: string, otp: string): Promise<VerifyOutcome> {
  const agent = typeof navigator !== 'undefined' ? navigator.userAgent : '';
  const answer = await post('Auth/verify-otp', { mobile, otp, deviceInfo: agent || 'Web Browser' });
  return verifyOutcome(answer.ok, answer.status, answer.body);
}
