// What the grey market premium suggests about listing day. These are estimates from an unofficial figure:
// every screen that shows them says so, and none is shown without a GMP.
import type { IpoRecord } from '../records';
import { boardOf, closeSecondOfDay } from './status';
import { dayStart } from './dates';

export interface GmpEstimates {
  /** Upper price + GMP, rupees per share. */
  listingPrice: number;
  /** GMP × shares per lot. */
  gainPerLot: number | undefined;
  /** GMP × the minimum bid quantity (an SME application is often several lots). */
  gainPerApplication: number | undefined;
  lotSize: number | undefined;
  minBidQuantity: number | undefined;
}

export const ESTIMATE_NOTE = 'Estimates from the GMP, not a forecast';

const positive = (n: number | undefined): number | undefined => (n !== undefined && n > 0 ? n : undefined);
const paise = (n: number): number => Math.round(n * 100) / 100;

type EstimateInput = Pick<IpoRecord, 'maxPrice' | 'lotSize' | 'minBidQuantity'> & { gmp: { value: number | undefined } };

/** Listing price and gains the GMP implies; none without a GMP or an upper price. */
export function gmpEstimates(record: EstimateInput): GmpEstimates | undefined {
  const gmp = record.gmp.value;
  const price = positive(record.maxPrice);
  if (gmp === undefined || !Number.isFinite(gmp) || price === undefined) return undefined;
  const lotSize = positive(record.lotSize);
  const minBid = positive(record.minBidQuantity);
  return {
    listingPrice: paise(price + gmp),
    gainPerLot: lotSize === undefined ? undefined : paise(gmp * lotSize),
    gainPerApplication: minBid === undefined ? undefined : paise(gmp * minBid),
    lotSize,
    minBidQuantity: minBid,
  };
}

/**
 * The GMP percentage a card shows: the stored one, else value ÷ upper price. Sorting uses the same figure,
 * so a card that shows a percentage never sorts as if it had none.
 */
export function shownGmpPercent(
  gmp: { value: number | undefined; percentage: number | undefined },
  maxPrice: number | undefined,
): number | undefined {
  if (gmp.value === undefined) return undefined;
  if (gmp.percentage !== undefined) return gmp.percentage;
  return maxPrice !== undefined && maxPrice > 0 ? (gmp.value / maxPrice) * 100 : undefined;
}

/** The India wall-clock instant bidding ends: the last day at its close time (16:00 SME, 17:00 mainboard). */
export function closingInstant(
  record: Pick<IpoRecord, 'biddingEndDate' | 'dailyEndTime' | 'subType'>,
): number | undefined {
  const day = dayStart(record.biddingEndDate);
  if (day === undefined) return undefined;
  return day + closeSecondOfDay(record.dailyEndTime, boardOf(record.subType)) * 1000;
}
