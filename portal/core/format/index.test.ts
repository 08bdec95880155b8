import { describe, expect, it } from 'vitest';
import {
  dateFields,
  formatClock,
  formatCompactRupees,
  formatCrores,
  formatDate,
  formatDateTime,
  formatIndianNumber,
  formatRupees,
  formatSignedPercent,
  formatTime,
  ordinalSuffix,
} from './index';

const ist = 'Asia/Kolkata';

describe('dates and times from parts', () => {
  it.each([
    // 18:29:59 UTC is 23:59:59 IST; 18:30 UTC is already the next day in India.
    ['2026-08-12T18:29:59Z', { year: 2026, month: 8, day: 12, hour: 23, minute: 59, second: 59, weekday: 3 }],
    ['2026-08-12T18:30:00Z', { year: 2026, month: 8, day: 13, hour: 0, minute: 0, second: 0, weekday: 4 }],
    ['2025-12-31T20:00:00Z', { year: 2026, month: 1, day: 1, hour: 1, minute: 30, second: 0, weekday: 4 }],
  ])('India fields of %s', (iso, expected) => {
    expect(dateFields(new Date(iso), ist)).toEqual(expected);
  });

  it.each([
    ['2026-08-12T06:00:00Z', {}, '12 Aug 2026'],
    ['2026-08-12T06:00:00Z', { ordinal: true }, '12th Aug 2026'],
    ['2026-08-01T06:00:00Z', { ordinal: true }, '1st Aug 2026'],
    ['2026-08-22T06:00:00Z', { ordinal: true }, '22nd Aug 2026'],
    ['2026-08-13T06:00:00Z', { ordinal: true }, '13th Aug 2026'],
    ['2026-12-31T19:00:00Z', {}, '1 Jan 2027'],
    ['not a date', {}, '—'],
  ])('formatDate(%s, %j) in India', (iso, options, expected) => {
    expect(formatDate(new Date(iso), { ...options, timeZone: ist })).toBe(expected);
  });

  it.each([
    [0, 0, undefined, false, '12:00 AM'],
    [9, 5, undefined, false, '9:05 AM'],
    [9, 5, undefined, true, '09:05 AM'],
    [12, 0, undefined, false, '12:00 PM'],
    [17, 0, 7, false, '5:00:07 PM'],
    [23, 59, undefined, false, '11:59 PM'],
  ])('formatClock(%i, %i, %s, %s) → %s', (h, m, s, pad, expected) => {
    expect(formatClock(h, m, s, pad)).toBe(expected);
  });

  it('joins date and time', () => {
    const instant = new Date('2026-08-12T09:35:00Z');
    expect(formatTime(instant, { timeZone: ist })).toBe('3:05 PM');
    expect(formatDateTime(instant, { timeZone: ist, padHour: true })).toBe('12 Aug 2026, 03:05 PM');
  });

  it.each([
    [1, 'st'], [2, 'nd'], [3, 'rd'], [4, 'th'], [11, 'th'], [12, 'th'], [13, 'th'], [21, 'st'], [22, 'nd'], [23, 'rd'], [30, 'th'], [31, 'st'],
  ])('ordinal of %i is %s', (day, suffix) => {
    expect(ordinalSuffix(day)).toBe(suffix);
  });
});

describe('numbers and amounts', () => {
  it.each([
    [formatRupees, 148200, '₹1,48,200'],
    [formatRupees, 1234567.5, '₹12,34,567.5'],
    [formatRupees, '456', '₹456'],
    [formatRupees, Number.NaN, '—'],
    [formatRupees, null, '—'],
    [formatRupees, '', '—'],
    [formatCrores, 1250, '₹1,250.00 Cr'],
    [formatCrores, 12345.678, '₹12,345.68 Cr'],
    [formatCrores, undefined, '—'],
    [formatCompactRupees, 12_500_000, '₹1.25 Cr'],
    [formatCompactRupees, 450_000, '₹4.5 L'],
    [formatCompactRupees, 15_000, '₹15 K'],
    [formatCompactRupees, 950, '₹950'],
    [formatIndianNumber, 1234567, '12,34,567'],
    [formatSignedPercent, 18.421, '+18.42%'],
    [formatSignedPercent, -4.1, '-4.10%'],
    [formatSignedPercent, 0, '0.00%'],
    [formatSignedPercent, -0.001, '0.00%'],
  ])('%o(%o) → %s', (format, value, expected) => {
    expect((format as (v: unknown) => string)(value)).toBe(expected);
  });
});
