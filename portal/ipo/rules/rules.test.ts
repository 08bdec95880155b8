import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  boardOf,
  claimFreshOpen,
  closingCountdownMs,
  countdownLabel,
  formatCrores,
  formatDateRange,
  formatListingPrice,
  formatOrdinalDate,
  formatRupees,
  freshOpenKey,
  ipoStatus,
  isClosingWarning,
  isUrgent,
  marketNow,
  netTimeOffset,
  nextMarketWindow,
  parseIpoDate,
  premiumText,
  toIpoCard,
  type StatusInput,
} from '.';
import { readIpoList, readIpoRecord } from '../records';

/** The premium text of a record with this GMP value, GMP percentage and upper price, as the service sends them. */
const premiumOf = (value: unknown, percentage: unknown, maxPrice: unknown): string => {
  const record = readIpoRecord({ gmp_value: value, gmP_percentage: percentage, maxPrice });
  return premiumText(record.gmp, record.maxPrice);
};

/** A market wall-clock value: India date and time as written. */
const at = (iso: string): number => Date.parse(`${iso}Z`);

describe('ipoStatus', () => {
  const main = (o: Partial<StatusInput>): StatusInput => ({
    biddingStartDate: '2025-08-08',
    biddingEndDate: '2025-08-12',
    board: 'MAIN',
    ...o,
  });
  it.each<[string, StatusInput, string, string]>([
    ['mainboard last day before 17:00', main({}), '2025-08-12T16:59:59', 'OPEN'],
    ['mainboard closes at 17:00:00', main({}), '2025-08-12T17:00:00', 'CLOSED'],
    ['SME closes at 16:00:00', main({ board: 'SME' }), '2025-08-12T16:00:00', 'CLOSED'],
    ['SME open just before 16:00', main({ board: 'SME' }), '2025-08-12T15:59:59', 'OPEN'],
    ['dailyEndTime 15:30 closes at 15:30:00', main({ dailyEndTime: '15:30' }), '2025-08-12T15:30:00', 'CLOSED'],
    ['dailyEndTime 15:30 open at 15:29:59', main({ dailyEndTime: '15:30' }), '2025-08-12T15:29:59', 'OPEN'],
    ['dailyEndTime 24:00 falls back to 17:00', main({ dailyEndTime: '24:00' }), '2025-08-12T16:30:00', 'OPEN'],
    ['dailyEndTime 24:00 fallback closes at 17:00', main({ dailyEndTime: '24:00' }), '2025-08-12T17:00:00', 'CLOSED'],
    ['dailyEndTime with seconds', main({ dailyEndTime: '9:05:30' }), '2025-08-12T09:05:30', 'CLOSED'],
    ['after the end date', main({}), '2025-08-13T09:00:00', 'CLOSED'],
    ['between start and end', main({}), '2025-08-10T09:00:00', 'OPEN'],
    ['before the start', main({}), '2025-08-07T23:59:59', 'UPCOMING'],
    ['hint Upcoming past its start stays upcoming', main({ hint: ' upcoming ' }), '2025-08-10T12:00:00', 'UPCOMING'],
    ['hint Upcoming on the last day before close', main({ hint: 'Upcoming' }), '2025-08-12T12:00:00', 'UPCOMING'],
    ['hint Upcoming closes by the clock', main({ hint: 'Upcoming' }), '2025-08-12T17:00:00', 'CLOSED'],
    ['hint Close', main({ hint: 'Close' }), '2025-08-09T12:00:00', 'CLOSED'],
    ['no end date, no hint', main({ biddingEndDate: undefined }), '2025-08-01T12:00:00', 'OPEN'],
    ['no end date, hint Upcoming', main({ biddingEndDate: undefined, hint: 'Upcoming' }), '2030-01-01T12:00:00', 'UPCOMING'],
    ['malformed end date counts as missing', main({ biddingEndDate: '00-08-2025' }), '2030-01-01T12:00:00', 'OPEN'],
    ['no start date before the end', main({ biddingStartDate: undefined }), '2025-08-10T12:00:00', 'UPCOMING'],
  ])('%s', (_name, input, now, expected) => {
    expect(ipoStatus(input, at(now))).toBe(expected);
  });
});

describe('market clock', () => {
  afterEach(() => {
    delete window.__netTimeOffset;
    sessionStorage.clear();
  });
  // 2025-08-12 11:29:59.500 UTC is 16:59:59.5 in India.
  const instant = Date.UTC(2025, 7, 12, 11, 29, 59, 500);
  it.each([
    ['no offset: local clock read in India time', undefined, undefined, '2025-08-12T16:59:59.500', 'OPEN'],
    ['offset from the window value', 1000, undefined, '2025-08-12T17:00:00.500', 'CLOSED'],
    ['offset loaded from session storage', undefined, '-3600000', '2025-08-12T15:59:59.500', 'OPEN'],
    ['a day behind', -86_400_000, undefined, '2025-08-11T16:59:59.500', 'UPCOMING'],
  ])('%s', (_name, windowOffset, stored, wall, status) => {
    if (windowOffset !== undefined) window.__netTimeOffset = windowOffset;
    if (stored !== undefined) sessionStorage.setItem('netTimeOffset', stored);
    const now = marketNow(instant + netTimeOffset());
    expect(now).toBe(at(wall));
    expect(ipoStatus({ biddingEndDate: '2025-08-12', board: 'MAIN' }, now)).toBe(status);
    if (stored !== undefined) expect(window.__netTimeOffset).toBe(parseInt(stored, 10));
  });
});

describe('dates', () => {
  it.each([
    ['2025-08-12', '12th Aug 2025'],
    ['12-08-2025', '12th Aug 2025'],
    ['2025-08-12T00:00:00', '12th Aug 2025'],
    ['2025-08-11T18:30:00Z', '12th Aug 2025'],
    ['2025-08-12T23:00:00+05:30', '12th Aug 2025'],
    ['1-1-2026', '1st Jan 2026'],
    ['2026-03-02', '2nd Mar 2026'],
    ['23-04-2026', '23rd Apr 2026'],
    ['11-11-2026', '11th Nov 2026'],
    ['2026-12-13', '13th Dec 2026'],
    ['2026-05-21', '21st May 2026'],
    ['00-08-2025', '00-08-2025'],
    ['2025-00-12', '2025-00-12'],
    ['31-02-2025', '31-02-2025'],
    ['12/08/2025', '12/08/2025'],
    ['soon', 'soon'],
    ['', '—'],
    [null, '—'],
    [20250812, '—'],
  ])('%s shows as %s', (input, shown) => {
    expect(formatOrdinalDate(input)).toBe(shown);
  });

  it('keeps the time of an ISO date-time', () => {
    expect(parseIpoDate('2025-08-12T09:15:00')).toEqual({ year: 2025, month: 8, day: 12, hour: 9, minute: 15, second: 0 });
  });

  // The service's own shape is read by position; its near misses still go through the general reader.
  it.each([
    ['2024-02-29T10:00:00', { year: 2024, month: 2, day: 29, hour: 10, minute: 0, second: 0 }],
    [' 2026-12-18T17:00:00 ', { year: 2026, month: 12, day: 18, hour: 17, minute: 0, second: 0 }],
    ['2025-8-12T09:15:00', { year: 2025, month: 8, day: 12, hour: 9, minute: 15, second: 0 }],
    ['2025-08-12T9:15:00Z', { year: 2025, month: 8, day: 12, hour: 14, minute: 45, second: 0 }],
    ['2025-02-29T10:00:00', undefined],
    ['2025-04-31T10:00:00', undefined],
    ['2025-08-12T24:00:00', undefined],
    ['2025-08-12T23:60:00', undefined],
    ['2025-08-1xT10:00:00', undefined],
    ['2025+08-12T10:00:00', undefined],
  ])('reads %s', (text, fields) => {
    expect(parseIpoDate(text)).toEqual(fields);
  });

  it.each([
    ['2025-08-12', '2025-08-14', '12th Aug-14th Aug 2025'],
    ['2025-07-30', '2025-08-01', '30th Jul-1st Aug 2025'],
    ['29-12-2025', '2026-01-02', '29th Dec 2025-2nd Jan 2026'],
    ['2025-08-12', undefined, '12th Aug 2025-—'],
    ['TBA', '2025-08-14', 'TBA-14th Aug 2025'],
  ])('range %s..%s', (a, b, shown) => {
    expect(formatDateRange(a, b)).toBe(shown);
  });
});

describe('amounts and premium', () => {
  it.each([
    [formatRupees(148200), '₹1,48,200'],
    [formatRupees(12345678), '₹1,23,45,678'],
    [formatRupees(NaN), '—'],
    [formatRupees(undefined), '—'],
    [formatCrores(1250), '₹1,250.00 Cr'],
    [formatCrores(12345.678), '₹12,345.68 Cr'],
    [formatListingPrice(540, 18.42), '₹540 (+18.42%)'],
    [formatListingPrice(310, -4.1), '₹310 (-4.10%)'],
    [formatListingPrice(300, 0), '₹300 (0.00%)'],
    [formatListingPrice(300, null), '₹300'],
    [formatListingPrice(null, 3), '—'],
    [premiumOf(undefined, undefined, 400), '₹00'],
    [premiumOf('', undefined, 400), '₹00'],
    [premiumOf('n/a', undefined, 400), '—'],
    [premiumOf(-12.5, undefined, 400), '₹-12.50 (-3.13%)'],
    [premiumOf(-12.5, -3.1, 400), '₹-12.50 (-3.10%)'],
    [premiumOf(25, 8.2, 305), '₹25 (8.20%)'],
    [premiumOf(0, undefined, 100), '₹0 (0.00%)'],
    [premiumOf(25, undefined, 0), '₹25'],
  ])('%s', (shown, expected) => {
    expect(shown).toBe(expected);
  });

  it.each([
    ['value inside the block wins', { gmp: { gmP_value: 5 }, gmp_value: 9 }, 5, undefined],
    ['top-level fallback, zero is present', { gmp: { gmp_value: null }, gmpValue: 0 }, 0, undefined],
    ['numeric text', { gmp: { gmpValue: ' 12.5 ' } }, 12.5, undefined],
    ['percentage top level first', { gmP_percentage: 2, gmp: { gmp_percentage: 3 } }, undefined, 2],
    ['percentage from the block', { gmp: { gmpPercentage: 3 } }, undefined, 3],
    ['percentage from the block, first name', { gmp: { gmp_percentage: 4 } }, undefined, 4],
  ])('GMP readers: %s', (_name, record, value, pct) => {
    const { gmp } = readIpoRecord(record);
    expect(gmp.value).toBe(value);
    expect(gmp.percentage).toBe(pct);
    expect(gmp.valueUnreadable).toBe(false);
  });

  it('tells a GMP value that is not a number from none', () => {
    expect(readIpoRecord({ gmp: { gmp_value: 'n/a' }, gmpValue: 4 }).gmp).toMatchObject({ value: undefined, valueUnreadable: true });
    expect(readIpoRecord({ gmp: { gmp_value: '' } }).gmp).toMatchObject({ value: undefined, valueUnreadable: false });
  });
});

describe('closing countdown', () => {
  const ipo = { biddingEndDate: '2025-08-12', board: 'MAIN' as const };
  it.each([
    ['2025-08-12T16:50:00', 600_000, '10m 0s', true, true],
    ['2025-08-12T16:44:59', 901_000, '15m 1s', false, false],
    ['2025-08-12T16:45:00', 900_000, '15m 0s', true, false],
    ['2025-08-12T16:59:18', 42_000, '42s', true, true],
    ['2025-08-12T17:00:05', 0, '0s', true, false],
    ['2025-08-12T09:00:00', 28_800_000, '8h 0m 0s', false, false],
  ])('at %s', (now, ms, label, urgent, warning) => {
    const left = closingCountdownMs(ipo, at(now));
    expect(left).toBe(ms);
    expect(countdownLabel(ms)).toBe(label);
    expect(isUrgent(left)).toBe(urgent);
    expect(isClosingWarning(left)).toBe(warning);
  });

  it('exists only on the last day', () => {
    expect(closingCountdownMs(ipo, at('2025-08-11T16:59:00'))).toBeUndefined();
    expect(closingCountdownMs({ board: 'MAIN' }, at('2025-08-12T16:59:00'))).toBeUndefined();
  });

  it.each([
    [((3 * 24 + 4) * 3600 + 9) * 1000, '3d 4h 0m 9s'],
    [(2 * 3600 + 5 * 60) * 1000, '2h 5m 0s'],
    [(5 * 60 + 12) * 1000 + 999, '5m 12s'],
  ])('label %i ms', (ms, label) => expect(countdownLabel(ms)).toBe(label));
});

describe('next market window', () => {
  // 2025-08-16 is a Saturday.
  it.each([
    ['Saturday 11:00', '2025-08-16T11:00:00', 'on Monday at 10:00 AM'],
    ['Sunday 23:00', '2025-08-17T23:00:00', 'tomorrow at 10:00 AM'],
    ['Friday 18:00', '2025-08-15T18:00:00', 'on Monday at 10:00 AM'],
    ['Friday 17:00 sharp', '2025-08-15T17:00:00', 'on Monday at 10:00 AM'],
    ['Tuesday 09:00', '2025-08-12T09:00:00', 'today at 10:00 AM'],
    ['Tuesday 10:00 is inside', '2025-08-12T10:00:00', undefined],
    ['Tuesday 16:59:59 is inside', '2025-08-12T16:59:59', undefined],
    ['Wednesday 17:00', '2025-08-13T17:00:00', 'tomorrow at 10:00 AM'],
  ])('%s', (_name, now, text) => {
    expect(nextMarketWindow(at(now))).toBe(text);
  });
});

describe('records', () => {
  it.each([
    ['a list', [{ a: 1 }], 1],
    ['ipos', { ipos: [{}, {}] }, 2],
    ['data.ipos', { data: { ipos: [{}] } }, 1],
    ['data list', { success: true, data: [{}, {}, {}] }, 3],
    ['anything else', { data: { items: [] } }, 0],
    ['null', null, 0],
    ['non-objects dropped', [null, 3, 'x', {}], 1],
  ])('extracts %s', (_name, response, count) => {
    expect(readIpoList(response)).toHaveLength(count);
  });

  it.each([
    ['sme', 'SME'],
    [' Sme ', 'SME'],
    ['MainBoard', 'MAIN'],
    [undefined, 'MAIN'],
  ])('board of %s', (subType, board) => expect(boardOf(subType)).toBe(board));

  it('builds the card model', () => {
    const record = {
      ipoId: 42,
      symbol: 'ACME',
      name: 'ACME Ltd',
      Exchange: 'NSE',
      subType: 'sme',
      status: 'Open',
      biddingStartDate: '2025-08-12',
      biddingEndDate: '14-08-2025',
      t1ModStartDate: '2025-08-18',
      minPrice: 345,
      maxPrice: 456,
      minBidQuantity: 1200,
      totalIssueSize_Amount: 1250,
      companyLogoUrl: 'https://logo/x.png',
      gmp: { gmp_value: 25 },
      gmP_percentage: 5.48,
    };
    const read = readIpoRecord(record);
    const card = toIpoCard(read, 3, { now: at('2025-08-13T10:00:00') });
    expect(card).toMatchObject({
      id: '42',
      title: 'ACME Ltd (NSE)',
      exchange: 'NSE',
      companyLogoUrl: 'https://logo/x.png',
      status: 'OPEN',
      type: 'SME',
      priceBand: '₹345 - ₹456',
      minBidQuantity: '1200',
      approximateInvestment: '₹5,47,200',
      issueSizeDisplay: '₹1,250.00 Cr',
      openDate: '12th Aug 2025',
      closeDate: '14th Aug 2025',
      dateRange: '12th Aug-14th Aug 2025',
      allotmentDate: '18th Aug 2025',
      listingDate: '—',
      gmpValue: 25,
      gmpPercentage: 5.48,
      listingPriceDisplay: '—',
      premium: '—',
      record: read,
    });
    // The texts are formatted on first read, yet every copy of the card (a spread, the history entry's clone,
    // a serialised payload) carries them as plain values; and a page may still set one.
    const texts = { dateRange: '12th Aug-14th Aug 2025', issueSizeDisplay: '₹1,250.00 Cr', approximateInvestment: '₹5,47,200' };
    expect({ ...card }).toMatchObject(texts);
    expect(structuredClone(card)).toMatchObject(texts);
    expect(JSON.parse(JSON.stringify(card))).toMatchObject(texts);
    const edited = toIpoCard(read, 3, { now: at('2025-08-13T10:00:00') });
    edited.dateRange = 'changed';
    expect({ ...edited, status: 'CLOSED' }).toMatchObject({ dateRange: 'changed', openDate: '12th Aug 2025' });
    // One spelling of each field, and the record typed rather than as received.
    expect(card).not.toHaveProperty('gmP_value');
    expect(card).not.toHaveProperty('originalData');
    expect(toIpoCard(readIpoRecord({ symbol: 'X' }), 7, { closed: true })).toMatchObject({
      id: 'X',
      title: 'X',
      status: 'CLOSED',
      priceBand: '—',
      approximateInvestment: '—',
    });
    const empty = readIpoRecord({});
    expect(toIpoCard(empty, 7).id).toBe('7');
    expect(toIpoCard(empty, 7).title).toBe('—');
    expect(toIpoCard(empty, 7)).not.toHaveProperty('issueSizeDisplay');
  });

  it('claims the fresh-open highlight once per browsing session, and plays it when storage fails', () => {
    expect(claimFreshOpen('freshOpen_ACME_2025-8-12')).toBe(true);
    expect(sessionStorage.getItem('freshOpen_ACME_2025-8-12')).toBe('1');
    expect(claimFreshOpen('freshOpen_ACME_2025-8-12')).toBe(false);
    expect(claimFreshOpen(undefined)).toBe(false);
    const broken = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(claimFreshOpen('freshOpen_OTHER_2025-8-12')).toBe(true);
    broken.mockRestore();
  });

  it.each([
    ['opened today', '2025-8-12', 'freshOpen_ACME_2025-8-12'],
    ['opened yesterday', '2025-08-11', undefined],
    ['no start', undefined, undefined],
  ])('fresh-open key: %s', (_name, start, key) => {
    expect(freshOpenKey('ACME', start, at('2025-08-12T09:30:00'))).toBe(key);
  });
});
