// The dates of an IPO as calendar events, from the record the service sends: bidding open and close (with
// its closing time), the UPI mandate deadline, allotment, refund and listing. Days are India calendar days.
import { formatClock } from '../../core/format';
import { ipoIdentity, type IpoRecord } from '../records';
import { boardOf, closeSecondOfDay, formatOrdinalDate, parseIpoDate, type ParsedDate } from '../rules';

export type IpoDateKind = 'open' | 'close' | 'upiMandate' | 'allotment' | 'refund' | 'listing';

export interface IpoDate {
  kind: IpoDateKind;
  /** The India calendar day. */
  day: Pick<ParsedDate, 'year' | 'month' | 'day'>;
  /** India wall-clock seconds after midnight, for the close only. */
  second?: number;
}

type ScheduleKey = 'StartDate' | 'EndDate' | 'UpiMandateDeadline' | 'AllotmentFinalization' | 'RefundInitiation' | 'ListingDate';

const SOURCES: ReadonlyArray<readonly [IpoDateKind, (r: IpoRecord) => Array<string | undefined>, ScheduleKey]> = [
  ['open', (r) => [r.biddingStartDate], 'StartDate'],
  ['close', (r) => [r.biddingEndDate], 'EndDate'],
  ['upiMandate', () => [], 'UpiMandateDeadline'],
  ['allotment', (r) => [r.allotmentDate, r.t1ModStartDate], 'AllotmentFinalization'],
  ['refund', () => [], 'RefundInitiation'],
  ['listing', (r) => [r.listingDate, r.t1ModEndDate], 'ListingDate'],
];

/** The record's own field first, then its schedule; events without a readable day are left out. */
export function ipoDates(record: IpoRecord): IpoDate[] {
  const out: IpoDate[] = [];
  for (const [kind, fields, scheduleKey] of SOURCES) {
    const text = [...fields(record), record.scheduleJson?.[scheduleKey]].find((t) => parseIpoDate(t) !== undefined);
    const parsed = parseIpoDate(text);
    if (!parsed) continue;
    const day = { year: parsed.year, month: parsed.month, day: parsed.day };
    out.push(
      kind === 'close'
        ? { kind, day, second: closeSecondOfDay(record.dailyEndTime, boardOf(record.subType)) }
        : { kind, day },
    );
  }
  return out;
}

// ---- the calendar page --------------------------------------------------------------------------------------

export type CalendarEventType = 'open' | 'closed' | 'allotment' | 'refund' | 'listing';

export interface IpoCalendarEvent {
  /** Day number for ordering (UTC milliseconds of the India day). */
  at: number;
  date: string;
  company: string;
  text: string;
  type: CalendarEventType;
  record: IpoRecord;
}

const PAGE_EVENTS: Partial<Record<IpoDateKind, [string, CalendarEventType]>> = {
  open: ['Open', 'open'],
  close: ['Closed', 'closed'],
  allotment: ['Allotment', 'allotment'],
  refund: ['Refund', 'refund'],
  listing: ['Listing', 'listing'],
};
const KIND_ORDER: CalendarEventType[] = ['open', 'closed', 'allotment', 'refund', 'listing'];

/** "Megh Logistics Ltd (MAINBOARD)", "Kalpavriksh Healthcare Ltd (NSE SME)". */
export function calendarCompany(record: Pick<IpoRecord, 'name' | 'symbol' | 'subType' | 'exchange'>): string {
  const name = record.name ?? record.symbol ?? '—';
  if (boardOf(record.subType) !== 'SME') return `${name} (MAINBOARD)`;
  const exchange = (record.exchange ?? '').trim().toUpperCase();
  const single = exchange === 'NSE' || exchange === 'BSE' ? `${exchange} ` : '';
  return `${name} (${single}SME)`;
}

const dayKey = (d: IpoDate['day']): number => Date.UTC(d.year, d.month - 1, d.day);

/**
 * The page's events of the given IPOs from `fromDay` (India day, UTC milliseconds) on, in date order; on one
 * day opens come first, then closes, allotments, refunds and listings. Each IPO is listed once per event even
 * when it comes in two lists.
 */
export function calendarEvents(records: readonly IpoRecord[], fromDay: number): IpoCalendarEvent[] {
  const seen = new Set<string>();
  const events: IpoCalendarEvent[] = [];
  for (const record of records) {
    const identity = ipoIdentity(record);
    if (identity !== undefined) {
      if (seen.has(identity)) continue;
      seen.add(identity);
    }
    for (const date of ipoDates(record)) {
      const shown = PAGE_EVENTS[date.kind];
      const at = dayKey(date.day);
      if (!shown || at < fromDay) continue;
      const { year, month, day } = date.day;
      events.push({
        at,
        date: formatOrdinalDate(`${year}-${month}-${day}`),
        company: calendarCompany(record),
        text: shown[0],
        type: shown[1],
        record,
      });
    }
  }
  return events
    .map((event, index) => ({ event, index }))
    .sort((a, b) => a.event.at - b.event.at || KIND_ORDER.indexOf(a.event.type) - KIND_ORDER.indexOf(b.event.type) || a.index - b.index)
    .map((x) => x.event);
}

// ---- calendar files -------------------------------------------------------------------------------------------

/** India is UTC+05:30 all year (no daylight saving), so India wall-clock times convert by a fixed shift. */
const INDIA_OFFSET_MINUTES = 330;

export type UtcDateTime = [number, number, number, number, number];
export type DateOnly = [number, number, number];

export interface FileEvent {
  uid: string;
  title: string;
  description: string;
  /** A timed event (UTC) or a whole India day. */
  start: UtcDateTime | DateOnly;
  end: UtcDateTime | DateOnly;
  /** Minutes before the start at which a reminder goes off. */
  alarmMinutesBefore?: number;
}

function utcOfIndia(day: IpoDate['day'], second: number): UtcDateTime {
  const utc = new Date(Date.UTC(day.year, day.month - 1, day.day, 0, 0, second) - INDIA_OFFSET_MINUTES * 60_000);
  return [utc.getUTCFullYear(), utc.getUTCMonth() + 1, utc.getUTCDate(), utc.getUTCHours(), utc.getUTCMinutes()];
}

function nextDay(day: IpoDate['day']): DateOnly {
  const d = new Date(Date.UTC(day.year, day.month - 1, day.day + 1));
  return [d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate()];
}

const CLOSE_EVENT_MINUTES = 15;

const FILE_TITLES: Record<IpoDateKind, string> = {
  open: 'IPO opens',
  close: 'IPO closes',
  upiMandate: 'UPI mandate deadline',
  allotment: 'IPO allotment',
  refund: 'IPO refunds start',
  listing: 'IPO listing',
};

/** The events of one IPO's calendar file: the close at its India closing time, every other date a whole day. */
export function fileEvents(record: IpoRecord): FileEvent[] {
  const name = record.name ?? record.symbol ?? 'IPO';
  const key = (ipoIdentity(record) ?? name).replace(/[^A-Za-z0-9._-]/g, '');
  return ipoDates(record).map((date) => {
    const title = `${name}: ${FILE_TITLES[date.kind]}`;
    const uid = `${key}-${date.kind}@vellora`;
    if (date.second !== undefined) {
      const start = utcOfIndia(date.day, date.second);
      const end = utcOfIndia(date.day, date.second + CLOSE_EVENT_MINUTES * 60);
      const clock = formatClock(Math.floor(date.second / 3600), Math.floor((date.second % 3600) / 60));
      return {
        uid,
        title,
        description: `Bidding closes at ${clock} India time. Apply and approve the UPI mandate before then.`,
        start,
        end,
        alarmMinutesBefore: 60,
      };
    }
    const start: DateOnly = [date.day.year, date.day.month, date.day.day];
    return { uid, title, description: `${FILE_TITLES[date.kind]} (India date).`, start, end: nextDay(date.day) };
  });
}

/** A file name from the symbol (or name), safe on every system. */
export function calendarFileName(record: Pick<IpoRecord, 'symbol' | 'name'>): string {
  const base = (record.symbol ?? record.name ?? 'ipo').replace(/[^A-Za-z0-9_-]+/g, '-').replace(/^-+|-+$/g, '');
  return `${base || 'ipo'}-ipo-dates.ics`;
}
