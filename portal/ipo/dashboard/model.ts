// What the dashboard shows, as plain functions of its lists and controls: the lists' order, the tabs
// and their counts, filtering, sorting and paging.
import { ipoIdentity, type IpoRecord } from '../records';
import {
  closingInstant,
  dayStart,
  ipoStatus,
  marketNow,
  shownGmpPercent,
  toIpoCard,
  type IpoCard,
  type IpoStatus,
} from '../rules';

export type Tab = 'open' | 'upcoming' | 'closed';
export type BoardFilter = 'all' | 'MAIN' | 'SME';
export type View = 'grid' | 'list';

export const TABS: readonly Tab[] = ['open', 'upcoming', 'closed'];
export const TAB_STATUS: Record<Tab, IpoStatus> = { open: 'OPEN', upcoming: 'UPCOMING', closed: 'CLOSED' };
export const TAB_NAME: Record<Tab, string> = { open: 'Open', upcoming: 'Upcoming', closed: 'Closed' };
export const ROWS_PER_PAGE = 25;

/** An active card with the status it had when the page loaded, which later recomputations use as hint. */
export interface ActiveCard extends IpoCard {
  loadStatus: IpoStatus;
}

/** Open first, then upcoming; the first record of an identity wins and records without one are dropped. */
export function joinActive(open: IpoRecord[], upcoming: IpoRecord[]): IpoRecord[] {
  const seen = new Set<string>();
  const joined: IpoRecord[] = [];
  for (const record of [...open, ...upcoming]) {
    const key = ipoIdentity(record);
    if (key === undefined || seen.has(key)) continue;
    seen.add(key);
    joined.push(record);
  }
  return joined;
}

const startOf = (card: IpoCard): number | undefined => dayStart(card.biddingStartDate);
const endOf = (card: IpoCard): number | undefined => dayStart(card.biddingEndDate);

/** Stable sort by a key; cards without a key go last. */
function sortByKey(cards: IpoCard[], key: (c: IpoCard) => number | undefined, direction: 1 | -1): IpoCard[] {
  return cards
    .map((card, index) => ({ card, index, value: key(card) }))
    .sort((a, b) => {
      if (a.value === undefined || b.value === undefined) {
        if (a.value === b.value) return a.index - b.index;
        return a.value === undefined ? 1 : -1;
      }
      return (a.value - b.value) * direction || a.index - b.index;
    })
    .map((x) => x.card);
}

export const byStartAscending = <T extends IpoCard>(cards: T[]): T[] => sortByKey(cards, startOf, 1) as T[];
export const byEndDescending = <T extends IpoCard>(cards: T[]): T[] => sortByKey(cards, endOf, -1) as T[];

export function buildActiveCards(records: IpoRecord[], now: number = marketNow()): ActiveCard[] {
  return byStartAscending(
    records.map((record, i) => {
      // Set on the card itself: a copy would read, and so format, every display text of every card.
      const card = toIpoCard(record, i, { now }) as ActiveCard;
      card.loadStatus = card.status;
      return card;
    }),
  );
}

export function buildClosedCards(records: IpoRecord[]): IpoCard[] {
  return byEndDescending(records.map((record, i) => toIpoCard(record, i, { closed: true })));
}

/**
 * Statuses derived again from the dates, with the load-time status as hint: a card can close while the
 * page is open but never open by itself. Unchanged cards keep their identity, and so does the list when
 * nothing changed.
 */
export function recomputeStatuses(cards: ActiveCard[], now: number = marketNow()): ActiveCard[] {
  let changed = false;
  const next = cards.map((card) => {
    const status = ipoStatus(
      {
        biddingStartDate: card.biddingStartDate,
        biddingEndDate: card.biddingEndDate,
        hint: card.loadStatus,
        board: card.type,
        dailyEndTime: card.dailyEndTime,
      },
      now,
    );
    if (status === card.status) return card;
    changed = true;
    return { ...card, status };
  });
  return changed ? next : cards;
}

const symbolOf = (card: IpoCard): string => card.symbol ?? '';

/** The closed tab: the closed list plus active cards that have closed and are not in it, latest end first. */
export function closedTabCards(closed: IpoCard[], active: IpoCard[]): IpoCard[] {
  const ids = new Set(closed.map((c) => c.id));
  const symbols = new Set(closed.map(symbolOf).filter((s) => s !== ''));
  const extra = active.filter(
    (c) => c.status === 'CLOSED' && !ids.has(c.id) && !(symbolOf(c) !== '' && symbols.has(symbolOf(c))),
  );
  return extra.length ? byEndDescending([...closed, ...extra]) : closed;
}

export function tabCards(tab: Tab, active: IpoCard[], closed: IpoCard[]): IpoCard[] {
  if (tab === 'closed') return closedTabCards(closed, active);
  const status = TAB_STATUS[tab];
  return active.filter((c) => c.status === status);
}

export type TabCounts = Record<Tab, number>;

export function tabCounts(active: IpoCard[], closed: IpoCard[]): TabCounts {
  return {
    open: active.filter((c) => c.status === 'OPEN').length,
    upcoming: active.filter((c) => c.status === 'UPCOMING').length,
    closed: closedTabCards(closed, active).length,
  };
}

export function boardCounts(cards: IpoCard[]): Record<BoardFilter, number> {
  const sme = cards.filter((c) => c.type === 'SME').length;
  return { all: cards.length, MAIN: cards.length - sme, SME: sme };
}

/**
 * Cards of the board whose title, symbol or exchanges contain the search text (any casing), so "nse" also
 * finds IPOs listed on both exchanges and "MEGHLOG" finds its IPO by symbol.
 */
export function filterCards(cards: IpoCard[], board: BoardFilter, search: string): IpoCard[] {
  const needle = search.trim().toLowerCase();
  return cards.filter((c) => (board === 'all' || c.type === board) && (needle === '' || c.searchText.includes(needle)));
}

export type Metric = 'gmp' | 'issueSize' | 'price' | 'closeDate' | 'listingPrice';

export interface SortOption {
  value: string;
  label: string;
}

export const ACTIVE_SORTS: readonly SortOption[] = [
  { value: 'default', label: 'Sort: Default' },
  { value: 'gmp_desc', label: 'GMP %: High to Low' },
  { value: 'gmp_asc', label: 'GMP %: Low to High' },
  { value: 'issueSize_desc', label: 'Issue Size: High to Low' },
  { value: 'issueSize_asc', label: 'Issue Size: Low to High' },
  { value: 'price_desc', label: 'Price: High to Low' },
  { value: 'price_asc', label: 'Price: Low to High' },
  { value: 'closeDate_asc', label: 'Closing: Soonest First' },
  { value: 'closeDate_desc', label: 'Closing: Latest First' },
];

export const CLOSED_SORTS: readonly SortOption[] = [
  { value: 'default', label: 'Sort: Default' },
  { value: 'issueSize_desc', label: 'Issue Size: High to Low' },
  { value: 'issueSize_asc', label: 'Issue Size: Low to High' },
  { value: 'price_desc', label: 'Price: High to Low' },
  { value: 'price_asc', label: 'Price: Low to High' },
  { value: 'listingPrice_desc', label: 'Listing Price: High to Low' },
  { value: 'listingPrice_asc', label: 'Listing Price: Low to High' },
];

export const sortOptions = (tab: Tab): readonly SortOption[] => (tab === 'closed' ? CLOSED_SORTS : ACTIVE_SORTS);

/** The choice as it applies to the tab: one the tab does not offer counts as "default". */
export function effectiveSort(tab: Tab, choice: string): string {
  return sortOptions(tab).some((o) => o.value === choice) ? choice : 'default';
}

export function splitSort(choice: string): { metric: string; direction: 'asc' | 'desc' } | undefined {
  const at = choice.lastIndexOf('_');
  if (at <= 0) return undefined;
  const direction = choice.slice(at + 1);
  if (direction !== 'asc' && direction !== 'desc') return undefined;
  return { metric: choice.slice(0, at), direction };
}

function metricValue(card: IpoCard, metric: string): number | undefined {
  switch (metric) {
    case 'gmp':
      return shownGmpPercent(card.record.gmp, card.record.maxPrice);
    case 'issueSize':
      return card.record.totalIssueSize_Amount;
    case 'price':
      return card.record.maxPrice;
    case 'closeDate':
      // The closing moment, not only the day: an SME closing at 16:00 comes before a mainboard at 17:00.
      // A missing end date sorts as the earliest possible one.
      return closingInstant(card.record) ?? Number.NEGATIVE_INFINITY;
    case 'listingPrice':
      return card.listingPrice;
    default:
      return undefined;
  }
}

/** Cards with a value first in both directions; ties and cards without a value keep the base order. */
export function sortCards<T extends IpoCard>(cards: T[], tab: Tab, choice: string): T[] {
  const parsed = splitSort(effectiveSort(tab, choice));
  if (!parsed) return cards;
  const sign = parsed.direction === 'asc' ? 1 : -1;
  return cards
    .map((card, index) => ({ card, index, value: metricValue(card, parsed.metric) }))
    .sort((a, b) => {
      if (a.value === undefined || b.value === undefined) {
        if (a.value === b.value) return a.index - b.index;
        return a.value === undefined ? 1 : -1;
      }
      if (a.value === b.value) return a.index - b.index;
      return (a.value < b.value ? -1 : 1) * sign;
    })
    .map((x) => x.card);
}

/** A sortable header cycles its metric: other → descending → ascending → default. */
export function nextHeaderSort(current: string, metric: Metric): string {
  if (current === `${metric}_desc`) return `${metric}_asc`;
  if (current === `${metric}_asc`) return 'default';
  return `${metric}_desc`;
}

export function headerDirection(current: string, metric: Metric): 'ascending' | 'descending' | 'none' {
  if (current === `${metric}_desc`) return 'descending';
  if (current === `${metric}_asc`) return 'ascending';
  return 'none';
}

export function pageCount(total: number): number {
  return Math.max(1, Math.ceil(total / ROWS_PER_PAGE));
}

export const clampPage = (page: number, total: number): number => Math.min(Math.max(1, page), pageCount(total));

export function sectionTitle(tab: Tab, board: BoardFilter, count: number): string {
  const boardName = board === 'MAIN' ? ' Mainboard' : board === 'SME' ? ' SME' : '';
  return `${TAB_NAME[tab]}${boardName} IPO (${count})`;
}

export function emptySubtitle(tab: Tab, board: BoardFilter): string {
  return board === 'SME'
    ? `There are no SME IPOs in ${TAB_NAME[tab]} right now.`
    : 'Try adjusting your search or filters to find what you are looking for.';
}

/** "Showing 1-25 of 40 IPOs (filtered by "nse")". */
export function footerText(page: number, total: number, search: string): string {
  const first = total === 0 ? 0 : (page - 1) * ROWS_PER_PAGE + 1;
  const last = Math.min(page * ROWS_PER_PAGE, total);
  const filtered = search !== '' ? ` (filtered by "${search}")` : '';
  return `Showing ${first}-${last} of ${total} IPOs${filtered}`;
}

/** With nothing open but something upcoming, the open tab gives way to the upcoming one. */
export function autoSwitchTab(tab: Tab, counts: TabCounts): Tab {
  return tab === 'open' && counts.open === 0 && counts.upcoming > 0 ? 'upcoming' : tab;
}
