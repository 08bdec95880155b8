import { marketNow } from './clock';
import {
  DASH,
  formatCrores,
  formatDateRange,
  formatListingPrice,
  formatOrdinalDate,
  formatRupees,
} from './format';
import { boardOf, ipoStatus, type Board, type IpoStatus } from './status';
import { finiteNumber, firstPresent, gmpPercentageRaw, gmpValueRaw, textOf, type IpoRecord } from './values';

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
  biddingStartDate?: unknown;
  biddingEndDate?: unknown;
  dailyEndTime?: unknown;
  gmpValue?: unknown;
  gmP_value?: unknown;
  gmpPercentage?: unknown;
  gmP_percentage?: unknown;
  listingPrice?: unknown;
  listingPrice_Percentage?: unknown;
  listingPriceDisplay: string;
  premium: string;
  symbol?: unknown;
  isin?: unknown;
  name?: unknown;
  ipoId?: unknown;
  originalData: IpoRecord;
}

export interface CardOptions {
  /** Every record of the closed list is closed, whatever its dates say. */
  closed?: boolean;
  /** Market wall-clock "now" for the status. */
  now?: number;
}

export function ipoTitle(record: IpoRecord): string {
  const name = textOf(firstPresent(record, ['name'])) ?? textOf(firstPresent(record, ['symbol'])) ?? DASH;
  const exchange = textOf(firstPresent(record, ['exchange', 'Exchange']));
  return exchange ? `${name} (${exchange})` : name;
}

export function toIpoCard(record: IpoRecord, position: number, options: CardOptions = {}): IpoCard {
  const get = (name: string): unknown => firstPresent(record, [name]);
  const board = boardOf(get('subType'));
  const minPrice = finiteNumber(get('minPrice'));
  const maxPrice = finiteNumber(get('maxPrice'));
  const minBid = finiteNumber(get('minBidQuantity'));
  const issueSize = finiteNumber(get('totalIssueSize_Amount'));
  const gmpValue = gmpValueRaw(record);
  const gmpPercentage = gmpPercentageRaw(record);
  const start = get('biddingStartDate');
  const end = get('biddingEndDate');
  const status: IpoStatus = options.closed
    ? 'CLOSED'
    : ipoStatus(
        { biddingStartDate: start, biddingEndDate: end, hint: get('status'), board, dailyEndTime: get('dailyEndTime') },
        options.now ?? marketNow(),
      );
  const allotment = get('allotmentDate') ?? get('t1ModStartDate');
  const listing = get('listingDate') ?? get('t1ModEndDate');
  const listingPrice = get('listingPrice');
  const listingPct = get('listingPrice_Percentage');

  return {
    id: textOf(get('ipoId')) ?? textOf(get('id')) ?? textOf(get('symbol')) ?? String(position),
    title: ipoTitle(record),
    exchange: textOf(firstPresent(record, ['exchange', 'Exchange'])) ?? '',
    companyLogoUrl: textOf(firstPresent(record, ['logoUrl', 'companyLogoUrl'])) ?? '',
    status,
    type: board,
    priceBand: minPrice !== undefined && maxPrice !== undefined ? `₹${minPrice} - ₹${maxPrice}` : DASH,
    minBidQuantity: minBid !== undefined ? String(minBid) : DASH,
    approximateInvestment: maxPrice !== undefined && minBid !== undefined ? formatRupees(maxPrice * minBid) : DASH,
    ...(issueSize !== undefined ? { issueSizeDisplay: formatCrores(issueSize) } : {}),
    openDate: formatOrdinalDate(start),
    closeDate: formatOrdinalDate(end),
    dateRange: formatDateRange(start, end),
    allotmentDate: formatOrdinalDate(allotment),
    listingDate: formatOrdinalDate(listing),
    biddingStartDate: start,
    biddingEndDate: end,
    dailyEndTime: get('dailyEndTime'),
    gmpValue,
    gmP_value: gmpValue,
    gmpPercentage,
    gmP_percentage: gmpPercentage,
    listingPrice,
    listingPrice_Percentage: listingPct,
    listingPriceDisplay: formatListingPrice(listingPrice, listingPct),
    premium: DASH,
    symbol: get('symbol'),
    isin: get('isin'),
    name: get('name'),
    ipoId: get('ipoId'),
    originalData: record,
  };
}
