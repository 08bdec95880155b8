// The IPOs the four catalogue pages pick from: open, upcoming and closed lists merged by identity, each entry
// with the status the dates give it, split into the three tabs and searched by name or symbol.
import { boardOf, dayStart, ipoIdentity, ipoStatus, marketNow, type IpoRecord, type IpoStatus } from '../../ipo';

export interface AdminIpo {
  key: string;
  record: IpoRecord;
  status: IpoStatus;
}

export type AdminTab = 'OPEN' | 'UPCOMING' | 'CLOSED';

export const adminTabs: readonly { value: AdminTab; label: string }[] = [
  { value: 'OPEN', label: 'Open IPO' },
  { value: 'UPCOMING', label: 'Upcoming IPO' },
  { value: 'CLOSED', label: 'Closed IPO' },
];

function entry(record: IpoRecord, fallbackHint: string, now: number): AdminIpo | null {
  const key = ipoIdentity(record);
  if (key === undefined) return null;
  const status: IpoStatus =
    fallbackHint === 'CLOSED'
      ? 'CLOSED'
      : ipoStatus(
          {
            biddingStartDate: record.biddingStartDate,
            biddingEndDate: record.biddingEndDate,
            hint: record.status ?? fallbackHint,
            board: boardOf(record.subType),
            dailyEndTime: record.dailyEndTime,
          },
          now,
        );
  return { key, record, status };
}

/** Open entries, then upcoming ones (replacing an open entry of the same IPO), then closed ones not yet present. */
export function mergeAdminIpos(
  open: readonly IpoRecord[],
  upcoming: readonly IpoRecord[],
  closed: readonly IpoRecord[],
  now: number = marketNow(),
): AdminIpo[] {
  const byKey = new Map<string, AdminIpo>();
  const add = (records: readonly IpoRecord[], hint: string, replace: boolean) => {
    for (const record of records) {
      const e = entry(record, hint, now);
      if (e && (replace || !byKey.has(e.key))) byKey.set(e.key, e);
    }
  };
  add(open, 'OPEN', true);
  add(upcoming, 'UPCOMING', true);
  add(closed, 'CLOSED', false);
  return Array.from(byKey.values());
}

// Undated entries go last whichever way a tab is sorted.
function byDay(day: (e: AdminIpo) => number | undefined, descending: boolean) {
  return (a: AdminIpo, b: AdminIpo): number => {
    const x = day(a);
    const y = day(b);
    if (x === undefined || y === undefined) return (x === undefined ? 1 : 0) - (y === undefined ? 1 : 0);
    return descending ? y - x : x - y;
  };
}

/** One tab's entries: open and upcoming by start day ascending, closed by end day descending. */
export function tabEntries(entries: readonly AdminIpo[], tab: AdminTab): AdminIpo[] {
  const inTab = entries.filter((e) => e.status === tab);
  return tab === 'CLOSED'
    ? inTab.sort(byDay((e) => dayStart(e.record.biddingEndDate), true))
    : inTab.sort(byDay((e) => dayStart(e.record.biddingStartDate), false));
}

/** The entries whose name or symbol contains the search text, ignoring letter case. */
export function searchEntries(entries: readonly AdminIpo[], search: string): AdminIpo[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return [...entries];
  return entries.filter((e) => [e.record.name ?? '', e.record.symbol ?? ''].some((t) => t.toLowerCase().includes(needle)));
}

/** How a chosen IPO shows in the picker: "name (SYMBOL)", the symbol standing in for a missing name. */
export function ipoLabel(record: IpoRecord): string {
  const symbol = record.symbol ?? '';
  return `${record.name || symbol} (${symbol})`;
}
