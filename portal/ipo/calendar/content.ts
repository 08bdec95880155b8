// The calendar's built-in events, and how they are cut into pages and date groups.

export type IpoEventType = 'open' | 'closed' | 'listing' | 'allotment';
export type MarketEventType = 'bonus' | 'results';

export interface CalendarEvent {
  date: string;
  company: string;
  text: string;
  type: IpoEventType | MarketEventType | string;
}

export type CalendarTab = 'ipo' | 'market';

const ipo = (date: string, company: string, text: string, type: IpoEventType): CalendarEvent => ({ date, company, text, type });

export const IPO_EVENTS: readonly CalendarEvent[] = [
  ipo('12th Aug 2025', 'Glottis Ltd (MAINBOARD)', 'Closed', 'closed'),
  ipo('12th Aug 2025', 'Suba Hotels Ltd (NSE SME)', 'Listing', 'listing'),
  ipo('12th Aug 2025', 'TechCorp Ltd (MAINBOARD)', 'Allotment', 'allotment'),
  ipo('12th Aug 2025', 'GreenEnergy Ltd (NSE SME)', 'Open', 'open'),
  ipo('11th Aug 2025', 'FinanceFirst Ltd (MAINBOARD)', 'Closed', 'closed'),
  ipo('11th Aug 2025', 'RetailMax Ltd (NSE SME)', 'Listing', 'listing'),
  ipo('11th Aug 2025', 'HealthCare Ltd (MAINBOARD)', 'Allotment', 'allotment'),
  ipo('10th Aug 2025', 'AutoParts Ltd (MAINBOARD)', 'Open', 'open'),
  ipo('10th Aug 2025', 'FoodChain Ltd (NSE SME)', 'Closed', 'closed'),
];

const marketDay = (date: string): CalendarEvent[] => [
  ...Array.from({ length: 3 }, () => ({
    date,
    company: 'Glottis Ltd (MAINBOARD)',
    text: 'Bonus-Ex date | Ratio 1:3',
    type: 'bonus',
  })),
  { date, company: 'Glottis Ltd (MAINBOARD)', text: 'Results | Quarterly', type: 'results' },
];

export const MARKET_EVENTS: readonly CalendarEvent[] = [...marketDay('12th Aug 2025'), ...marketDay('11th Aug 2025')];

export const EVENTS_PER_PAGE = 40;

export const eventsOf = (tab: CalendarTab): readonly CalendarEvent[] => (tab === 'ipo' ? IPO_EVENTS : MARKET_EVENTS);

/** At least two digits: 9 → "09", 123 → "123". */
export const twoDigits = (n: number): string => String(n).padStart(2, '0');

export interface DateGroup {
  date: string;
  events: CalendarEvent[];
}

/** One page of events, grouped again by consecutive equal dates. */
export function pageGroups(events: readonly CalendarEvent[], page: number): DateGroup[] {
  const slice = events.slice((page - 1) * EVENTS_PER_PAGE, page * EVENTS_PER_PAGE);
  const groups: DateGroup[] = [];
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
      return 'allotment';
    default:
      return 'pending';
  }
}
