// How the calendar's events are cut into pages and date groups, and how their tags are coloured.

export type CalendarTab = 'ipo' | 'market';

export const EVENTS_PER_PAGE = 40;

/** At least two digits: 9 → "09", 123 → "123". */
export const twoDigits = (n: number): string => String(n).padStart(2, '0');

export interface DateGroup<E extends { date: string }> {
  date: string;
  events: E[];
}

/** One page of events, grouped again by consecutive equal dates. */
export function pageGroups<E extends { date: string }>(events: readonly E[], page: number): DateGroup<E>[] {
  const slice = events.slice((page - 1) * EVENTS_PER_PAGE, page * EVENTS_PER_PAGE);
  const groups: DateGroup<E>[] = [];
  for (const event of slice) {
    const last = groups[groups.length - 1];
    if (last && last.date === event.date) last.events.push(event);
    else groups.push({ date: event.date, events: [event] });
  }
  return groups;
}

export const calendarPages = (count: number): number => Math.max(1, Math.ceil(count / EVENTS_PER_PAGE));

/** The status tag's colour: IPO events by kind; results as failed, bonus as success, anything else pending. */
export function tagTone(type: string): string {
  switch (type) {
    case 'open':
    case 'bonus':
      return 'success';
    case 'closed':
    case 'results':
      return 'failed';
    case 'listing':
      return 'listing';
    case 'allotment':
    case 'refund':
      return 'allotment';
    default:
      return 'pending';
  }
}
