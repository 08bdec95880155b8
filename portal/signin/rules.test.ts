import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  cleanMobileInput,
  deletionTimeText,
  mobileError,
  mobileFromInput,
  pasteIntoBoxes,
  resendCountdownText,
  shownMobile,
  typedDigit,
} from './rules';

describe('deletion time (user in India)', () => {
  const zone = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = 'Asia/Kolkata';
  });
  afterAll(() => {
    process.env.TZ = zone;
  });

  it.each([
    ['2026-12-14 17:30:00', '14 Dec 2026, 05:30 pm'],
    ['2026-12-14 12:00:00 UTC', '14 Dec 2026, 05:30 pm'],
    ['  2026-12-14 12:00:00   utc  ', '14 Dec 2026, 05:30 pm'],
    ['2026-12-14T00:05:00Z', '14 Dec 2026, 05:35 am'],
    ['2026-12-14T06:40:00Z', '14 Dec 2026, 12:10 pm'],
    ['2026-12-14T18:45:00.000Z', '15 Dec 2026, 12:15 am'],
    ['2026-12-14T12:00:00 UTC', '14 Dec 2026, 05:30 pm'],
    ['yesterday', 'yesterday'],
    ['', ''],
  ])('%j reads %j', (raw, shown) => {
    expect(deletionTimeText(raw)).toBe(shown);
  });
});

describe('mobile field', () => {
  it.each([
    ['98765 43210', '9876543210'],
    ['(987) 654-3210 ext 9', '9876543210'],
    ['abc', ''],
  ])('%j keeps %j', (typed, kept) => {
    expect(cleanMobileInput(typed)).toBe(kept);
  });

  it.each([
    // previous value, value after the edit, kept
    ['pasted with the country code', '', '+91 98765 43210', '9876543210'],
    ['pasted with the code and dashes', '', '+91 98765-43210', '9876543210'],
    ['pasted with the trunk zero', '', '098765 43210', '9876543210'],
    ['pasted with 0091', '', '0091 98765 43210', '9876543210'],
    ['pasted with the code and trailing junk', '', '+91 98765-43210 99', '9876543210'],
    ['ten digits pasted that start with 91', '', '9198765432', '9198765432'],
    ['an eleventh digit typed into a full field', '9198765432', '91987654321', '9198765432'],
    ['a trunk zero typed first, then the number', '0987654321', '09876543210', '0987654321'],
    ['typing one digit', '98765', '987654', '987654'],
    ['letters typed', '98', '98a', '98'],
  ])('%s: %j + %j keeps %j', (_name, previous, value, kept) => {
    expect(mobileFromInput(previous, value)).toBe(kept);
  });

  it.each([
    ['', 'Mobile number is required'],
    ['98765', 'Mobile number must be exactly 10 digits'],
    ['98765x3210', 'Mobile number must contain only digits'],
    ['9876543210', ''],
  ])('%j is checked as %j', (mobile, message) => {
    expect(mobileError(mobile)).toBe(message);
  });

  it.each([
    ['9876543210', '+91 98765 43210'],
    ['+91 98765 43210', '+91 98765 43210'],
    ['12345', 'your registered mobile number'],
  ])('%j is shown as %j', (mobile, shown) => {
    expect(shownMobile(mobile)).toBe(shown);
  });
});

describe('code boxes', () => {
  it.each([
    ['1 2 3-4 5 6', ['1', '2', '3', '4', '5', '6'], 5],
    ['12345678', ['1', '2', '3', '4', '5', '6'], 5],
    ['12', ['1', '2', '', '', '', ''], 2],
    ['Your code is 4821', ['4', '8', '2', '1', '', ''], 4],
  ])('paste %j fills %j and focuses box %i', (text, boxes, focus) => {
    expect(pasteIntoBoxes(text)).toEqual({ boxes, focus });
  });

  it('ignores a paste without digits', () => {
    expect(pasteIntoBoxes('abc')).toBeUndefined();
  });

  it.each([
    ['7', '7'],
    ['37', '7'],
    ['3a', ''],
    ['', ''],
  ])('typing %j keeps %j', (value, kept) => {
    expect(typedDigit(value)).toBe(kept);
  });

  it.each([
    [30, 'Resend OTP in 0:30'],
    [7, 'Resend OTP in 0:07'],
  ])('%i seconds read %j', (seconds, text) => {
    expect(resendCountdownText(seconds)).toBe(text);
  });
});
