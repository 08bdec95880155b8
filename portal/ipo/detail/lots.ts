import { isSme } from './model';

export interface CategoryCard {
  label: string;
  lots: number;
  shares: number;
  /** Whole rupees. */
  amount: number;
  note?: string;
  tooltip: string;
}

export type LotTable =
  | { kind: 'none' }
  | { kind: 'sme-missing-min-bid' }
  | { kind: 'cards'; lotSize: number; lotCost: number; cards: CategoryCard[] };

interface LotInputs {
  subType: string;
  lotSize: number | undefined;
  minPrice: number | undefined;
  maxPrice: number | undefined;
  cutoffPrice: number | undefined;
  minBidQuantity: number | undefined;
}

// SEBI's retail ceiling (₹2 lakh) and the small/big NII split (₹10 lakh).
const RETAIL_LIMIT = 200_000;
const SMALL_NII_LIMIT = 1_000_000;

function card(label: string, lots: number, lotSize: number, lotCost: number, tooltip: string, note?: string) {
  const entry: CategoryCard = { label, lots, shares: lots * lotSize, amount: Math.round(lots * lotCost), tooltip };
  if (note) entry.note = note;
  return entry;
}

/** Minimum and maximum bids per investor category, in lots, shares and rupees. */
export function categoryLots(ipo: LotInputs): LotTable {
  const lotSize = ipo.lotSize;
  const price = ipo.maxPrice ?? ipo.cutoffPrice ?? ipo.minPrice;
  if (!lotSize || lotSize <= 0 || !price || price <= 0) return { kind: 'none' };
  const lotCost = lotSize * price;

  if (isSme(ipo.subType)) {
    if (!ipo.minBidQuantity || ipo.minBidQuantity <= 0) return { kind: 'sme-missing-min-bid' };
    const m = Math.ceil(ipo.minBidQuantity / lotSize);
    return {
      kind: 'cards',
      lotSize,
      lotCost,
      cards: [
        card('Individual (min)', m, lotSize, lotCost, 'Minimum lots an individual investor must bid for.'),
        card('Individual (max)', m, lotSize, lotCost, 'Fixed — same as minimum for SME individual investors.'),
        card(
          'HNI (min)',
          m + 1,
          lotSize,
          lotCost,
          'Minimum investment for HNI category in this SME IPO. No maximum cap.',
          'No upper limit',
        ),
      ],
    };
  }

  const r = Math.max(1, Math.floor(RETAIL_LIMIT / lotCost));
  const s = Math.max(r + 1, Math.floor(SMALL_NII_LIMIT / lotCost));
  return {
    kind: 'cards',
    lotSize,
    lotCost,
    cards: [
      card('Retail (min)', 1, lotSize, lotCost, 'Minimum lots a Retail Individual Investor (RII) can bid for.'),
      card('Retail (max)', r, lotSize, lotCost, 'Maximum investment for Retail Investors — up to ₹2,00,000.'),
      card(
        'sHNI (min)',
        r + 1,
        lotSize,
        lotCost,
        'Minimum investment for Small HNI / Non-Institutional Investors — above ₹2,00,000.',
      ),
      card('sHNI (max)', s, lotSize, lotCost, 'Maximum investment for Small HNI category — up to ₹10,00,000.'),
      card(
        'bHNI (min)',
        s + 1,
        lotSize,
        lotCost,
        'Minimum investment for Big HNI investors — above ₹10,00,000. No maximum cap.',
        'No upper limit',
      ),
    ],
  };
}

export interface QuotaLimit {
  label: string;
  badge: string;
  /** Rupees per application. */
  limit: number;
  note: string;
}

// Bid limits of the reserved portions: employees up to ₹5 lakh (a discount may apply), eligible shareholders of
// a listed parent up to ₹2 lakh; both may also bid in their ordinary category.
const EMPLOYEE_LIMIT = 500_000;
const SHAREHOLDER_LIMIT = 200_000;

/** The reserved quotas an IPO offers, with their limits. */
export function quotaLimits(ipo: { isApplicableForEMP: boolean; isApplicableForSHA: boolean }): QuotaLimit[] {
  const quotas: QuotaLimit[] = [];
  if (ipo.isApplicableForEMP) {
    quotas.push({
      label: 'Employee quota',
      badge: 'EMP',
      limit: EMPLOYEE_LIMIT,
      note: "For the company's eligible employees; they may also bid as retail investors.",
    });
  }
  if (ipo.isApplicableForSHA) {
    quotas.push({
      label: 'Shareholder quota',
      badge: 'SHA',
      limit: SHAREHOLDER_LIMIT,
      note: 'For shareholders of the listed parent on the record date; they may also bid in their own category.',
    });
  }
  return quotas;
}
