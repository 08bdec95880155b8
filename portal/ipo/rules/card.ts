import type { IpoRecord } from '../records';
import { marketNow } from './clock';
import {
  DASH,
  formatCrores,
  formatDateRange,
  formatListingPrice,
  formatOrdinalDate,
  formatRupees,
} from './format';
import { gmpEstimates, type GmpEstimates } from './estimates';
import { boardOf, ipoStatus, type Board, type IpoStatus } from './status';

/** What a list page draws for one IPO, and what travels to other pages as `ipoData`. */
export interface IpoCard {
  id: string;
  title: string;
  exchange: string;
  companyLogoUrl: string;
  status: IpoStatus;
  type: Board;
  priceBand: string;
  minBidQuantity: string;
  approximateInvestment: string;
  issueSizeDisplay?: string;
  openDate: string;
  closeDate: string;
  dateRange: string;
  allotmentDate: string;
  listingDate: string;
  biddingStartDate: string | undefined;
  biddingEndDate: string | undefined;
  dailyEndTime: string | undefined;
  gmpValue: number | undefined;
  gmpPercentage: number | undefined;
  listingPrice: number | undefined;
  listingPrice_Percentage: number | undefined;
  listingPriceDisplay: string;
  /** Listing price and gains the GMP implies; undefined without a GMP. */
  estimates: GmpEstimates | undefined;
  /** The registrar has published the allotment. */
  allotmentOut: boolean;
  /** Lower-case text a search is matched against: title, symbol and the exchanges' names. */
  searchText: string;
  /** "—": the premium text is worked out when drawing (`premiumText`). */
  premium: string;
  symbol: string | undefined;
  isin: string | undefined;
  name: string | undefined;
  ipoId: string | number | undefined;
  /** The record the card was made from (the detail page and the application form read it). */
  record: IpoRecord;
}

export interface CardOptions {
  /** Every record of the closed list is closed, whatever its dates say. */
  closed?: boolean;
  /** Market wall-clock "now" for the status. */
  now?: number;
}

export function ipoTitle(record: Pick<IpoRecord, 'name' | 'symbol' | 'exchange'>): string {
  const name = record.name ?? record.symbol ?? DASH;
  return record.exchange ? `${name} (${record.exchange})` : name;
}

/** The exchanges' names a search should find: "Both" (or a text naming both) lists NSE and BSE. */
export function exchangeNames(exchange: string | undefined): string {
  const upper = (exchange ?? '').trim().toUpperCase();
  if (upper === '') return '';
  const nse = upper.includes('NSE');
  const bse = upper.includes('BSE');
  if (upper === 'BOTH' || (nse && bse)) return 'nse bse';
  return upper.toLowerCase();
}

const idText = (value: string | number | undefined): string | undefined =>
  value === undefined ? undefined : String(value);

export function toIpoCard(record: IpoRecord, position: number, options: CardOptions = {}): IpoCard {
  const board = boardOf(record.subType);
  const { minPrice, maxPrice, minBidQuantity: minBid, biddingStartDate: start, biddingEndDate: end } = record;
  const issueSize = record.totalIssueSize_Amount;
  const status: IpoStatus = options.closed
    ? 'CLOSED'
    : ipoStatus(
        { biddingStartDate: start, biddingEndDate: end, hint: record.status, board, dailyEndTime: record.dailyEndTime },
        options.now ?? marketNow(),
      );
  return {
    id: idText(record.ipoId) ?? idText(record.id) ?? record.symbol ?? String(position),
    title: ipoTitle(record),
    exchange: record.exchange ?? '',
    companyLogoUrl: record.logoUrl ?? '',
    status,
    type: board,
    priceBand: minPrice !== undefined && maxPrice !== undefined ? `₹${minPrice} - ₹${maxPrice}` : DASH,
    minBidQuantity: minBid !== undefined ? String(minBid) : DASH,
    approximateInvestment: maxPrice !== undefined && minBid !== undefined ? formatRupees(maxPrice * minBid) : DASH,
    ...(issueSize !== undefined ? { issueSizeDisplay: formatCrores(issueSize) } : {}),
    openDate: formatOrdinalDate(start),
    closeDate: formatOrdinalDate(end),
    dateRange: formatDateRange(start, end),
    allotmentDate: formatOrdinalDate(record.allotmentDate ?? record.t1ModStartDate),
    listingDate: formatOrdinalDate(record.listingDate ?? record.t1ModEndDate),
    biddingStartDate: start,
    biddingEndDate: end,
    dailyEndTime: record.dailyEndTime,
    gmpValue: record.gmp.value,
    gmpPercentage: record.gmp.percentage,
    listingPrice: record.listingPrice,
    listingPrice_Percentage: record.listingPrice_Percentage,
    listingPriceDisplay: formatListingPrice(record.listingPrice, record.listingPrice_Percentage),
    estimates: gmpEstimates(record),
    allotmentOut: record.isAllotmentOut,
    searchText: [ipoTitle(record), record.symbol ?? '', exchangeNames(record.exchange)].join(' ').toLowerCase(),
    premium: DASH,
    symbol: record.symbol,
    isin: record.isin,
    name: record.name,
    ipoId: record.ipoId,
    record,
  };
}
