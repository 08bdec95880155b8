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

/** The card's display texts: formatted only once one of them is read. */
interface CardTexts {
  approximateInvestment: string;
  issueSizeDisplay: string | undefined;
  openDate: string;
  closeDate: string;
  dateRange: string;
  allotmentDate: string;
  listingDate: string;
  listingPriceDisplay: string;
  estimates: GmpEstimates | undefined;
  searchText: string;
}

function cardTexts(record: IpoRecord, title: string): CardTexts {
  const { maxPrice, minBidQuantity: minBid, biddingStartDate: start, biddingEndDate: end } = record;
  const issueSize = record.totalIssueSize_Amount;
  return {
    approximateInvestment: maxPrice !== undefined && minBid !== undefined ? formatRupees(maxPrice * minBid) : DASH,
    issueSizeDisplay: issueSize !== undefined ? formatCrores(issueSize) : undefined,
    openDate: formatOrdinalDate(start),
    closeDate: formatOrdinalDate(end),
    dateRange: formatDateRange(start, end),
    allotmentDate: formatOrdinalDate(record.allotmentDate ?? record.t1ModStartDate),
    listingDate: formatOrdinalDate(record.listingDate ?? record.t1ModEndDate),
    listingPriceDisplay: formatListingPrice(record.listingPrice, record.listingPrice_Percentage),
    estimates: gmpEstimates(record),
    searchText: [title, record.symbol ?? '', exchangeNames(record.exchange)].join(' ').toLowerCase(),
  };
}

/**
 * A list holds a few hundred cards but draws a screenful, so a card's display texts are formatted when one
 * of them is first read, not when the card is made. They are ordinary enumerable fields to every reader:
 * spreading, cloning or serialising a card reads them like the others.
 */
export function toIpoCard(record: IpoRecord, position: number, options: CardOptions = {}): IpoCard {
  const board = boardOf(record.subType);
  const { minPrice, maxPrice, minBidQuantity: minBid, biddingStartDate: start, biddingEndDate: end } = record;
  const status: IpoStatus = options.closed
    ? 'CLOSED'
    : ipoStatus(
        { biddingStartDate: start, biddingEndDate: end, hint: record.status, board, dailyEndTime: record.dailyEndTime },
        options.now ?? marketNow(),
      );
  const title = ipoTitle(record);
  let formatted: CardTexts | undefined;
  const texts = (): CardTexts => (formatted ??= cardTexts(record, title));
  const card: IpoCard = {
    id: idText(record.ipoId) ?? idText(record.id) ?? record.symbol ?? String(position),
    title,
    exchange: record.exchange ?? '',
    companyLogoUrl: record.logoUrl ?? '',
    status,
    type: board,
    priceBand: minPrice !== undefined && maxPrice !== undefined ? `₹${minPrice} - ₹${maxPrice}` : DASH,
    minBidQuantity: minBid !== undefined ? String(minBid) : DASH,
    get approximateInvestment() {
      return texts().approximateInvestment;
    },
    set approximateInvestment(value) {
      texts().approximateInvestment = value;
    },
    get openDate() {
      return texts().openDate;
    },
    set openDate(value) {
      texts().openDate = value;
    },
    get closeDate() {
      return texts().closeDate;
    },
    set closeDate(value) {
      texts().closeDate = value;
    },
    get dateRange() {
      return texts().dateRange;
    },
    set dateRange(value) {
      texts().dateRange = value;
    },
    get allotmentDate() {
      return texts().allotmentDate;
    },
    set allotmentDate(value) {
      texts().allotmentDate = value;
    },
    get listingDate() {
      return texts().listingDate;
    },
    set listingDate(value) {
      texts().listingDate = value;
    },
    biddingStartDate: start,
    biddingEndDate: end,
    dailyEndTime: record.dailyEndTime,
    gmpValue: record.gmp.value,
    gmpPercentage: record.gmp.percentage,
    listingPrice: record.listingPrice,
    listingPrice_Percentage: record.listingPrice_Percentage,
    get listingPriceDisplay() {
      return texts().listingPriceDisplay;
    },
    set listingPriceDisplay(value) {
      texts().listingPriceDisplay = value;
    },
    get estimates() {
      return texts().estimates;
    },
    set estimates(value) {
      texts().estimates = value;
    },
    allotmentOut: record.isAllotmentOut,
    get searchText() {
      return texts().searchText;
    },
    set searchText(value) {
      texts().searchText = value;
    },
    premium: DASH,
    symbol: record.symbol,
    isin: record.isin,
    name: record.name,
    ipoId: record.ipoId,
    record,
  };
  // Only a card with a known issue size has the field at all.
  if (record.totalIssueSize_Amount !== undefined) {
    Object.defineProperty(card, 'issueSizeDisplay', {
      enumerable: true,
      configurable: true,
      get: () => texts().issueSizeDisplay,
      set: (value: string) => {
        texts().issueSizeDisplay = value;
      },
    });
  }
  return card;
}
