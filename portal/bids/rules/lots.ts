// The application form's rules: category labels and codes, the lot range of a category, cut-off eligibility,
// the amount of a bid and the price check.

export const RETAIL_LIMIT = 200_000;
export const HNI_LIMIT = 500_000;

export const retailLabel = 'Retail (10000 to 2 lakh)';
export const hniLabel = 'HNI (2 lakh to 5 lakh)';
export const shareholderLabel = 'Share Holder';
export const employeeLabel = 'Employee';

export interface CategoryIpo {
  subType: string | undefined;
  isApplicableForSHA: boolean;
  isApplicableForEMP: boolean;
}

export const isSmeBoard = (subType: string | undefined): boolean => (subType ?? '').replace(/\s+/g, '').toUpperCase() === 'SME';

/** The labels offered for an IPO; none chosen gives Retail and HNI. */
export function categoryLabels(ipo: CategoryIpo | undefined): string[] {
  if (!ipo) return [retailLabel, hniLabel];
  const labels = isSmeBoard(ipo.subType) ? ['Individual', 'sHNI'] : [retailLabel, hniLabel];
  if (ipo.isApplicableForSHA) labels.push(shareholderLabel);
  if (ipo.isApplicableForEMP) labels.push(employeeLabel);
  return labels;
}

export type CategoryCode = 'IND' | 'SHA' | 'EMP';

/** The applicant category code sent as `nseSubCategory`. */
export function categoryCode(label: string | null | undefined): CategoryCode {
  if (typeof label !== 'string') return 'IND';
  const l = label.toLowerCase();
  if (l === 'shni') return 'IND';
  if (l.includes('share')) return 'SHA';
  if (l.includes('employee') || l.includes('emp')) return 'EMP';
  return 'IND';
}

export const isRetailLike = (label: string): boolean => /retail|individual|share|employee|emp/.test(label.toLowerCase());
export const isHniLike = (label: string): boolean => label.toLowerCase().includes('hni');

export interface LotIpo {
  subType: string | undefined;
  lotSize: number | undefined;
  maxPrice: number | undefined;
  minBidQuantity: number | undefined;
}

export interface LotOption {
  lots: number;
  quantity: number;
  amount: number;
}

export interface LotRange {
  min: number;
  max: number;
  options: LotOption[];
}

/**
 * Lots a category may bid. The first HNI count is the first whose amount is above ₹2,00,000: when the lot amount
 * divides ₹2,00,000 exactly, ceil() would start HNI at ₹2,00,000, which is still a retail bid. An empty list of
 * options means "No valid lots available for this category"; undefined means the IPO lacks what the rule needs.
 */
export function lotRange(ipo: LotIpo, label: string): LotRange | undefined {
  const L = ipo.lotSize;
  const P = ipo.maxPrice;
  if (!L || L <= 0 || !P || P <= 0) return undefined;
  const A = L * P;
  const retail = isRetailLike(label);
  const hni = !retail && isHniLike(label);
  if (!retail && !hni) return undefined;
  let min: number;
  let max: number;
  if (isSmeBoard(ipo.subType)) {
    const Q = ipo.minBidQuantity;
    if (!Q || Q <= 0) return undefined;
    const base = Math.ceil(Q / L);
    [min, max] = retail ? [base, base] : [base + 1, Math.floor(HNI_LIMIT / A)];
  } else {
    [min, max] = retail ? [1, Math.floor(RETAIL_LIMIT / A)] : [Math.floor(RETAIL_LIMIT / A) + 1, Math.floor(HNI_LIMIT / A)];
  }
  min = Math.max(1, min);
  const options: LotOption[] = [];
  for (let lots = min; lots <= max; lots++) options.push({ lots, quantity: lots * L, amount: lots * A });
  return { min, max, options };
}

/** The lot count chosen for the user: the minimum, only when it is a valid choice. */
export function defaultLots(range: LotRange | undefined): number | undefined {
  return range && range.options.length > 0 ? range.min : undefined;
}

/** Cut-off is for retail-like bids up to ₹2,00,000. */
export function cutOffAllowed(label: string | undefined, lots: number | undefined, lotSize: number | undefined, maxPrice: number | undefined): boolean {
  if (!label || isHniLike(label) || !lots || !lotSize || !maxPrice) return false;
  const amount = lots * lotSize * maxPrice;
  return amount > 0 && amount <= RETAIL_LIMIT;
}

/** A price a bid may carry: a whole number of rupees within the band (a missing bound counts as 0). */
export function priceWithinBand(price: number, minPrice: number | undefined, maxPrice: number | undefined): boolean {
  return Number.isFinite(price) && Number.isInteger(price) && price >= (minPrice ?? 0) && price <= (maxPrice ?? 0);
}

/** The price per share of the bid: the upper price at cut-off or without a usable custom price. */
export function bidPriceOf(cutOff: boolean, customPrice: number | undefined, maxPrice: number | undefined): number {
  if (!cutOff && customPrice !== undefined && Number.isFinite(customPrice) && customPrice > 0) return customPrice;
  return maxPrice ?? 0;
}
