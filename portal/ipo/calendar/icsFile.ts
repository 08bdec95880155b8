// Writes calendar files (RFC 5545) with the `ics` library, which is loaded only when a file is asked for.
import type { IpoRecord } from '../records';
import { calendarFileName, fileEvents, type FileEvent } from './events';

type IcsEvent = import('ics').EventAttributes;

function icsEvent(event: FileEvent): IcsEvent {
  const timed = event.start.length === 5;
  const attributes: IcsEvent = {
    uid: event.uid,
    title: event.title,
    description: event.description,
    start: event.start,
    end: event.end,
    // Times are given in UTC and written in UTC: the file means the same moment in every time zone.
    ...(timed ? { startInputType: 'utc', startOutputType: 'utc', endInputType: 'utc', endOutputType: 'utc' } : {}),
    productId: 'vellora/ipo-calendar',
    calName: 'Vellora IPO dates',
  };
  if (event.alarmMinutesBefore !== undefined) {
    attributes.alarms = [
      { action: 'display', description: event.title, trigger: { hours: Math.floor(event.alarmMinutesBefore / 60), minutes: event.alarmMinutesBefore % 60, before: true } },
    ];
  }
  return attributes;
}

/** The text of a calendar file with every date of the given IPOs. */
export async function calendarFileText(records: readonly IpoRecord[]): Promise<string> {
  const { createEvents } = await import('ics');
  const events = records.flatMap(fileEvents).map(icsEvent);
  if (events.length === 0) throw new Error('This IPO has no dates to add yet.');
  const { error, value } = createEvents(events, { productId: 'vellora/ipo-calendar', calName: 'Vellora IPO dates' });
  if (error || !value) throw error ?? new Error('The calendar file could not be written.');
  return value;
}

/** Saves one IPO's calendar file through the browser's download. */
export async function downloadCalendarFile(record: IpoRecord): Promise<void> {
  const text = await calendarFileText([record]);
  const url = URL.createObjectURL(new Blob([text], { type: 'text/calendar;charset=utf-8' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = calendarFileName(record);
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download has taken its copy once the click has been handled.
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
