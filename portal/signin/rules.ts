// Sign-in rules: the number field, the service's answers (token, deleted account), the code boxes and the
// texts built from them.
import { formatDate, formatTime } from '../core/format';

export const codeLength = 6;
export const resendWaitSeconds = 30;

/** The mobile field keeps digits only, at most 10 of them. */
export function cleanMobileInput(text: string): string {
  return text.replace(/\D/g, '').slice(0, 10);
}

/**
 * The field's new value after an edit. Typing adds one digit at a time and is only cut to 10. A paste (or an
 * autofill) of more than 10 digits is a number written with its country code or trunk prefix, as in
 * "+91 98765 43210" or "098765 43210": the leading "91" or "0" goes first, or the code would be sent to
 * whoever owns "9198765432".
 */
export function mobileFromInput(previous: string, value: string): string {
  let digits = value.replace(/\D/g, '');
  if (digits.length > previous.length + 1) {
    while (digits.length > 10 && (digits.startsWith('91') || digits.startsWith('0'))) {
      digits = digits.slice(digits.startsWith('0') ? 1 : 2);
    }
  }
  return digits.slice(0, 10);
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
