// The profile page's rules: what a name and an e-mail may be, the saved copy of the profile, the date of birth
// both ways, and which text a failed save shows.
import { readLocal, writeLocal } from '../core/api/storage';
import { logger } from '../core/api/log';

const log = logger('');

/** What a keystroke in "Full Name" leaves: digits are refused and say so. */
export function cleanNameInput(raw: string): { value: string; error: string } {
  const value = raw.replace(/\d/g, '');
  return { value, error: value === raw ? nameError(value) : 'Name cannot contain numbers' };
}

/** The name's problem, or "" (the name is optional). */
export function nameError(name: string): string {
  if (/\d/.test(name)) return 'Name cannot contain numbers';
  if (name.length > 0 && name.trim() === '') return 'Name cannot be only spaces';
  if (name.trim().length === 1) return 'Name must be at least 2 characters long';
  return '';
}

const emailPattern = /^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}$/;

export function isValidEmail(email: string): boolean {
  return emailPattern.test(email.trim());
}

/** The e-mail's problem, or "" (blank is allowed). */
export function emailError(email: string): string {
  return email.trim() !== '' && !isValidEmail(email) ? 'Enter a valid email' : '';
}

/** The date of birth as the date field shows it (YYYY-MM-DD), from the service's date-time; "" when unreadable. */
export function dobFromService(value: string | null): string {
  if (!value) return '';
  const leading = /^(\d{4}-\d{2}-\d{2})/.exec(value.trim());
  if (leading?.[1]) return leading[1];
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return '';
  return date.toISOString().slice(0, 10);
}

/** The chosen date at 00:00 UTC as ISO 8601, or null when none is chosen. */
export function dobForService(value: string): string | null {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(value)) return null;
  const date = new Date(`${value}T00:00:00.000Z`);
  return Number.isNaN(date.getTime()) ? null : date.toISOString();
}

/** The text a failed save shows: a taken e-mail gets the claim text (and stays); anything else its own text. */
export function saveFailure(errorText: string, supportEmail: string): { text: string; sticky: boolean } {
  const lower = errorText.toLowerCase();
  const taken = (lower.includes('already') && (lower.includes('email') || lower.includes('exists'))) || lower.includes('duplicate');
  if (taken) {
    return {
      text:
        'This email is already verified in another account. If you have any query or wish to claim the email address, ' +
        `please email to ${supportEmail} with necessary proofs, we may do the required steps.`,
      sticky: true,
    };
  }
  return { text: errorText || 'Failed to save profile. Please try again.', sticky: false };
}

export const savedProfileKey = 'userProfile';

export interface SavedProfile {
  mobileNumber: string;
  fullName: string;
  email: string;
  dob: string;
  isEmailVerified: boolean;
}

/** The copy kept for when the service cannot be reached; null when absent or unreadable. */
export function readSavedProfile(): SavedProfile | null {
  const stored = readLocal(savedProfileKey);
  if (!stored) return null;
  try {
    const parsed: unknown = JSON.parse(stored);
    if (!parsed || typeof parsed !== 'object') return null;
    const r = parsed as Record<string, unknown>;
    const str = (v: unknown) => (typeof v === 'string' ? v : '');
    return {
      mobileNumber: str(r.mobileNumber),
      fullName: str(r.fullName),
      email: str(r.email),
      dob: str(r.dob),
      isEmailVerified: r.isEmailVerified === true,
    };
  } catch (error) {
    log.error('Error parsing saved profile data:', error);
    return null;
  }
}

export function writeSavedProfile(profile: SavedProfile): void {
  writeLocal(savedProfileKey, JSON.stringify(profile));
}

/** A result line on screen. Its look follows the outcome, never the wording of the text. */
export interface Outcome {
  kind: 'success' | 'error';
  text: string;
}
