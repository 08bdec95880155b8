// What one application asks for: whole lots at the upper price (or at cut-off), the amount it blocks,
// and the investor category that amount puts a resident individual in.
import { formatIndianNumber } from '../../core/format';

/** Retail individual investors apply for at most this much; above it the application is non-institutional. */
export const retailLimitPaise = 2_00_000_00;
/** The most a UPI mandate can block for one IPO application. */
export const upiLimitPaise = 5_00_000_00;
/** A ceiling that keeps every figure exact; no real application comes near it. */
export const maxLots = 1_00_000;

export type InvestorCategory = 'RII' | 'NII';

export const categoryNames: Readonly<Record<InvestorCategory, string>> = {
  RII: 'Retail Individual Investor (RII)',
  NII: 'Non-Institutional Investor (NII)',
};

export interface BidTerms {
  lots: number;
  lotSize: number;
  /** The upper end of the price band, in paise. */
  pricePaise: number;
  /** Bid at the cut-off price (the price the issue settles at); retail only. */
  cutOff: boolean;
}

export const quantity = (t: Pick<BidTerms, 'lots' | 'lotSize'>): number => t.lots * t.lotSize;

/** The amount the bank blocks: the quantity at the upper price, cut-off bids included. */
export const amountPaise = (t: Pick<BidTerms, 'lots' | 'lotSize' | 'pricePaise'>): number => quantity(t) * t.pricePaise;

export const categoryOf = (amount: number): InvestorCategory => (amount <= retailLimitPaise ? 'RII' : 'NII');

/** Only retail individual bids may be made at cut-off. */
export const cutOffAllowed = (amount: number): boolean => amount <= retailLimitPaise;

/** A UPI bid can carry this amount, which is the simpler way to apply. */
export const upiCanTake = (amount: number): boolean => amount > 0 && amount <= upiLimitPaise;

/** Rupees of a price from the catalogue, as whole paise. */
export function toPaise(rupees: number | undefined): number | undefined {
  if (rupees === undefined || !Number.isFinite(rupees) || rupees <= 0) return undefined;
  return Math.round(rupees * 100);
}

/** Lots as typed: a whole number from 1 to the ceiling, else an error text. */
export function readLots(typed: string): { lots: number; error: string } {
  const trimmed = typed.trim();
  if (trimmed === '') return { lots: 0, error: 'Enter the number of lots.' };
  if (!/^\d+$/.test(trimmed)) return { lots: 0, error: 'Lots must be a whole number.' };
  const lots = Number(trimmed);
  if (lots < 1) return { lots: 0, error: 'Apply for at least 1 lot.' };
  if (lots > maxLots) return { lots: 0, error: `At most ${formatIndianNumber(maxLots)} lots.` };
  return { lots, error: '' };
}

/** "5,20,000" or "1,234.50": paise shown only when there are any. */
export function rupeeFigure(paise: number): string {
  const fraction = paise % 100 === 0 ? 0 : 2;
  return formatIndianNumber(paise / 100, fraction, fraction);
}
