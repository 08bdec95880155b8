// Sign-in rules: the number field, the service's answers (token, deleted account), the code boxes and the
// texts built from them.
import { formatDate, formatTime } from '../core/format';

export const codeLength = 6;
export const resendWaitSeconds = 30;

/** The mobile field keeps digits only, at most 10 of them (typed or pasted). */
export function cleanMobileInput(text: string): string {
  return text.replace(/\D/g, '').slice(0, 10);
}

/** The message under the mobile field, or "" when the number can be sent. */
export function mobileError(mobile: string): string {
  if (mobile === '') return 'Mobile number is required';
  if (mobile.length !== 10) return 'Mobile number must be exactly 10 digits';
  if (!/^\d+$/.test(mobile)) return 'Mobile number must contain only digits';
  return '';
}

/** The ten digits of a number, or undefined when it does not have exactly ten after dropping non-digits. */
export function tenDigits(mobile: string): string | undefined {
  const digits = mobile.replace(/\D/g, '');
  return digits.length === 10 ? digits : undefined;
}

/** "+91 98765 43210" from the last ten digits; the fallback text when there are fewer. */
export function shownMobile(mobile: string): string {
  const digits = mobile.replace(/\D/g, '');
  if (digits.length < 10) return 'your registered mobile number';
  const last = digits.slice(-10);
  return `+91 ${last.slice(0, 5)} ${last.slice(5)}`;
}

export interface DeletedAccount {
  message: string;
  deletedAt?: string;
  deletedReason?: string;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function text(value: unknown): string | undefined {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return undefined;
}

/** The deleted-account form of an answer (whatever its status): `data` with `deletedAt` or `deletedReason`, and `message`. */
export function deletedAccountOf(answer: unknown): DeletedAccount | undefined {
  if (!isRecord(answer) || !isRecord(answer.data)) return undefined;
  const data = answer.data;
  if (!('deletedAt' in data) && !('deletedReason' in data)) return undefined;
  const message = text(data.message);
  if (message === undefined) return undefined;
  const view: DeletedAccount = { message };
  const at = text(data.deletedAt);
  const reason = text(data.deletedReason);
  if (at) view.deletedAt = at;
  if (reason) view.deletedReason = reason;
  return view;
}

function nonEmpty(value: unknown): string | undefined {
  return typeof value === 'string' && value.trim() !== '' ? value : undefined;
}

/**
 * The session token of a verify answer: inside `data` when the answer has it (`token`, `accessToken`,
 * `jwtToken`), else at the top (`token`, `accessToken`); an answer that is a bare JSON text is the token.
 */
export function tokenOf(answer: unknown): string | undefined {
  if (typeof answer === 'string') return nonEmpty(answer);
  if (!isRecord(answer)) return undefined;
  if (answer.data !== undefined && answer.data !== null) {
    const data = answer.data;
    if (!isRecord(data)) return undefined;
    return nonEmpty(data.token) ?? nonEmpty(data.accessToken) ?? nonEmpty(data.jwtToken);
  }
  return nonEmpty(answer.token) ?? nonEmpty(answer.accessToken);
}

/** The shape of an answer for the log, without any of its values (a token must never reach the console). */
export function answerShape(answer: unknown): string {
  if (Array.isArray(answer)) return `array(${String(answer.length)})`;
  if (!isRecord(answer)) return typeof answer;
  return `{${Object.entries(answer)
    .map(([key, value]) => `${key}: ${isRecord(value) ? answerShape(value) : Array.isArray(value) ? 'array' : typeof value}`)
    .join(', ')}}`;
}

/**
 * The deletion time as the service sent it, shown as "14 Dec 2026, 05:30 pm" in the user's time zone when it
 * reads as a date: trimmed, a trailing " UTC" made "Z" and the first space made "T" (a time without a zone is
 * the user's own clock time); otherwise the text as received.
 */
export function deletionTimeText(raw: string): string {
  const iso = raw.trim().replace(/\s*utc$/i, 'Z').replace(' ', 'T');
  const date = new Date(iso);
  if (!iso || Number.isNaN(date.getTime())) return raw;
  return `${formatDate(date)}, ${formatTime(date, { padHour: true }).toLowerCase()}`;
}

/** The resend row while the countdown runs: "Resend OTP in 0:07". */
export function resendCountdownText(seconds: number): string {
  return `Resend OTP in 0:${String(seconds).padStart(2, '0')}`;
}

export type CodeBoxes = readonly string[];

export const emptyBoxes: CodeBoxes = Array.from({ length: codeLength }, () => '');

/**
 * A paste anywhere in the row: the first six digits of the text fill the boxes from the first (the rest are
 * emptied) and the focus goes to the box after the last digit, the last box at most. Undefined when the text
 * has no digit (nothing changes).
 */
export function pasteIntoBoxes(pasted: string): { boxes: CodeBoxes; focus: number } | undefined {
  const digits = pasted.replace(/\D/g, '').slice(0, codeLength);
  if (!digits) return undefined;
  const boxes = emptyBoxes.map((_, i) => digits[i] ?? '');
  return { boxes, focus: Math.min(digits.length, codeLength - 1) };
}

/** What one box keeps of its typed value: its last character when that is a digit, else nothing. */
export function typedDigit(value: string): string {
  const last = value.slice(-1);
  return /^\d$/.test(last) ? last : '';
}
