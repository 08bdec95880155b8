import { describe, expect, it } from 'vitest';
import { readIpoRecord } from '../records';
import { calendarCompany, calendarEvents, calendarFileName, fileEvents, ipoDates } from './events';
import { calendarFileText } from './icsFile';

const main = readIpoRecord({
  ipoId: 1007,
  symbol: 'MEGHLOG',
  name: 'Megh Logistics Ltd',
  subType: 'MainBoard',
  exchange: 'Both',
  biddingStartDate: '2026-12-11T10:00:00',
  biddingEndDate: '2026-12-15T17:00:00',
  allotmentDate: '2026-12-16T00:00:00',
  listingDate: '2026-12-18T00:00:00',
  scheduleJson: '{"StartDate":"2026-12-11","EndDate":"2026-12-15","UpiMandateDeadline":"2026-12-15","RefundInitiation":"2026-12-17","ListingDate":"2026-12-18"}',
});
const sme = readIpoRecord({
  ipoId: 1006,
  symbol: 'KALPHEALTH',
  name: 'Kalpavriksh Healthcare Ltd',
  subType: 'SME',
  exchange: 'NSE',
  biddingStartDate: '2026-12-14',
  biddingEndDate: '31-12-2026',
  dailyEndTime: 'late',
});

describe('IPO dates', () => {
  it('takes the record fields, then the schedule, and gives the close its board time', () => {
    expect(ipoDates(main)).toEqual([
      { kind: 'open', day: { year: 2026, month: 12, day: 11 } },
      { kind: 'close', day: { year: 2026, month: 12, day: 15 }, second: 17 * 3600 },
      { kind: 'upiMandate', day: { year: 2026, month: 12, day: 15 } },
      { kind: 'allotment', day: { year: 2026, month: 12, day: 16 } },
      { kind: 'refund', day: { year: 2026, month: 12, day: 17 } },
      { kind: 'listing', day: { year: 2026, month: 12, day: 18 } },
    ]);
    expect(ipoDates(sme).map((d) => [d.kind, d.second])).toEqual([
      ['open', undefined],
      ['close', 16 * 3600],
    ]);
  });

  it.each<[Record<string, unknown>, string]>([
    [{ name: 'A Ltd', subType: 'MainBoard', exchange: 'Both' }, 'A Ltd (MAINBOARD)'],
    [{ name: 'B Ltd', subType: 'sme', exchange: 'NSE' }, 'B Ltd (NSE SME)'],
    [{ name: 'C Ltd', subType: 'SME', exchange: 'Both' }, 'C Ltd (SME)'],
    [{ symbol: 'D', subType: 'SME', exchange: 'bse' }, 'D (BSE SME)'],
  ])('company label of %o', (raw, label) => {
    expect(calendarCompany(readIpoRecord(raw))).toBe(label);
  });

  it('lists the page events in date order from the given day, each IPO once', () => {
    const events = calendarEvents([main, sme, main], Date.UTC(2026, 11, 14));
    expect(events.map((e) => `${e.date} ${e.company} ${e.text}`)).toEqual([
      '14th Dec 2026 Kalpavriksh Healthcare Ltd (NSE SME) Open',
      '15th Dec 2026 Megh Logistics Ltd (MAINBOARD) Closed',
      '16th Dec 2026 Megh Logistics Ltd (MAINBOARD) Allotment',
      '17th Dec 2026 Megh Logistics Ltd (MAINBOARD) Refund',
      '18th Dec 2026 Megh Logistics Ltd (MAINBOARD) Listing',
      '31st Dec 2026 Kalpavriksh Healthcare Ltd (NSE SME) Closed',
    ]);
  });
});

describe('calendar files', () => {
  it.each<[string, ReturnType<typeof readIpoRecord>, [number, number, number, number, number]]>([
    ['mainboard closes at 17:00 India time (11:30 UTC)', main, [2026, 12, 15, 11, 30]],
    ['SME closes at 16:00 India time (10:30 UTC), the next year in UTC too', sme, [2026, 12, 31, 10, 30]],
  ])('%s', (_, record, start) => {
    const close = fileEvents(record).find((e) => e.uid.endsWith('-close@vellora'));
    expect(close?.start).toEqual(start);
    expect(close?.alarmMinutesBefore).toBe(60);
  });

  it('writes whole India days for the other dates and one stable id per event', () => {
    const events = fileEvents(main);
    expect(events.map((e) => e.uid)).toEqual([
      '1007-open@vellora',
      '1007-close@vellora',
      '1007-upiMandate@vellora',
      '1007-allotment@vellora',
      '1007-refund@vellora',
      '1007-listing@vellora',
    ]);
    expect(events[3]).toMatchObject({ title: 'Megh Logistics Ltd: IPO allotment', start: [2026, 12, 16], end: [2026, 12, 17] });
    expect(fileEvents(sme)[1]?.description).toBe(
      'Bidding closes at 4:00 PM India time. Apply and approve the UPI mandate before then.',
    );
  });

  it('is an RFC 5545 calendar with UTC times and all-day dates', async () => {
    const text = await calendarFileText([main]);
    const lines = text.split('\r\n');
    expect(lines[0]).toBe('BEGIN:VCALENDAR');
    expect(lines).toContain('DTSTART:20261215T113000Z');
    expect(lines).toContain('DTEND:20261215T114500Z');
    expect(lines).toContain('DTSTART;VALUE=DATE:20261216');
    expect(lines).toContain('TRIGGER:-PT1H');
    expect(lines.filter((l) => l === 'BEGIN:VEVENT')).toHaveLength(6);
    expect(lines.at(-2) ?? lines.at(-1)).toMatch(/END:VCALENDAR/);
  });

  it.each<[Record<string, unknown>, string]>([
    [{ symbol: 'MEGHLOG' }, 'MEGHLOG-ipo-dates.ics'],
    [{ name: 'A/B: Ltd' }, 'A-B-Ltd-ipo-dates.ics'],
    [{}, 'ipo-ipo-dates.ics'],
  ])('file name of %o', (raw, name) => {
    expect(calendarFileName(readIpoRecord(raw))).toBe(name);
  });
});
