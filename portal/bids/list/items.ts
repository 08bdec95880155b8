// The IPOs of the bids page's sidebar, and the date texts of the bid cards.
import { dateFields, formatDateTime, monthsShort } from '../../core/format';
import { boardOf, dayStart, ipoIdentity, parseIpoDate, type IpoRecord, type IpoStatus } from '../../ipo';
import { toIpoOption } from '../rules/options';

export interface BidsIpo {
  /** `ipoId`, else `id`, else symbol: the key of counts and de-duplication. */
  key: string;
  ipoId: string;
  name: string;
  displayName: string;
  exchange: string;
  logoUrl: string;
  status: IpoStatus;
  symbol: string;
  type: 'SME' | 'MAINBOARD';
  priceBand: string;
  minBidQuantity: string;
  openDate: string;
  closeDate: string;
  /** Wall-clock start of the last bidding day. */
  lastDayStart: number | undefined;
  dailyEndTime: string | undefined;
}

export function toBidsIpo(record: IpoRecord, now: number, closed = false): BidsIpo | undefined {
  const key = ipoIdentity(record);
  if (key === undefined) return undefined;
  const option = toIpoOption(record, now);
  const { minPrice, maxPrice } = record;
  return {
    key,
    ipoId: option.ipoId || key,
    name: option.name,
    displayName: option.displayName,
    exchange: option.exchange,
    logoUrl: option.logoUrl,
    status: closed ? 'CLOSED' : option.status,
    symbol: option.symbol,
    type: boardOf(record.subType) === 'SME' ? 'SME' : 'MAINBOARD',
    priceBand: minPrice !== undefined && maxPrice !== undefined ? `₹${minPrice} - ₹${maxPrice}` : '—',
    minBidQuantity: record.minBidQuantity !== undefined ? String(record.minBidQuantity) : '—',
    openDate: record.biddingStartDate ?? '',
    closeDate: record.biddingEndDate ?? '',
    lastDayStart: dayStart(record.biddingEndDate),
    dailyEndTime: record.dailyEndTime,
  };
}

/** Appends `more` to `list`, skipping IPOs already present. */
export function mergeIpos(list: readonly BidsIpo[], more: readonly BidsIpo[]): BidsIpo[] {
  const seen = new Set(list.map((i) => i.key));
  const out = [...list];
  for (const item of more) {
    if (seen.has(item.key)) continue;
    seen.add(item.key);
    out.push(item);
  }
  return out;
}

const pad = (n: number): string => (n < 10 ? `0${n}` : String(n));

/** "05 Aug" of an IPO date; "" when it is no date. */
export function shortDay(value: string): string {
  const d = parseIpoDate(value);
  return d ? `${pad(d.day)} ${monthsShort[d.month - 1] ?? ''}` : '';
}

/** "15 Dec 2026, 06:30 PM" (card and export times); "—" when not a date. */
export function cardTime(value: string | number | undefined): string {
  if (value === undefined || value === '') return '—';
  const ms = typeof value === 'number' ? value : Date.parse(value);
  if (Number.isNaN(ms)) return '—';
  const f = dateFields(ms);
  const h12 = f.hour % 12 === 0 ? 12 : f.hour % 12;
  return `${pad(f.day)} ${monthsShort[f.month - 1] ?? ''} ${f.year}, ${pad(h12)}:${pad(f.minute)} ${f.hour < 12 ? 'AM' : 'PM'}`;
}

/** "15th Dec 2026, 6:30 PM" (the bid details page); "—" when not a date. */
export function detailTime(value: string | number | undefined): string {
  if (value === undefined || value === '') return '—';
  const ms = typeof value === 'number' ? value : Date.parse(value);
  return Number.isNaN(ms) ? '—' : formatDateTime(ms, { ordinal: true });
}
