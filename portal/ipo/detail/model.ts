import type { IpoRecord } from '../records';
import type { TrendReading } from './trend';

export type IpoStatus = 'OPEN' | 'UPCOMING' | 'CLOSED';

/** Everything the detail page shows about one IPO record, read once with every fallback applied. */
export interface DetailModel {
  id: string;
  ipoId: string | number | undefined;
  symbol: string;
  isin: string;
  exchange: string;
  subType: string;
  issueType: string;
  registrar: string;
  bseCode: string | undefined;
  name: string;
  logoUrl: string;
  status: IpoStatus;
  gmpValue: number | undefined;
  gmpPercentage: number | undefined;
  gmpSource: string | undefined;
  gmpLastUpdated: string | undefined;
  gmpTrend: TrendReading;
  minPrice: number | undefined;
  maxPrice: number | undefined;
  cutoffPrice: number | undefined;
  faceValue: number | undefined;
  lotSize: number | undefined;
  minBidQuantity: number | undefined;
  biddingStartDate: string | undefined;
  biddingEndDate: string | undefined;
  allotmentDate: string | undefined;
  listingDate: string | undefined;
  dailyEndTime: string | undefined;
  scheduleJson: Readonly<Record<string, string>> | undefined;
  issueSizeJson: Readonly<Record<string, number>> | undefined;
  utilizationJson: Readonly<Record<string, string>> | undefined;
  strengthsArr: string[];
  risksArr: string[];
  totalIssueSize_Shares: number | undefined;
  totalIssueSize_Amount: number | undefined;
  listingPrice: number | undefined;
  listingPrice_Percentage: number | undefined;
  currentPrice: number | undefined;
  currentPrice_Percentage: number | undefined;
  aboutCompany: string | undefined;
  objectives: string | undefined;
  doc_DRHF: string | undefined;
  doc_RHP: string | undefined;
  doc_Anchor: string | undefined;
  detailsUrl: string | undefined;
  isApplicableForSHA: boolean;
  isApplicableForEMP: boolean;
  updatedAt: string | undefined;
  /** The record the model was made from, for the application form. */
  record: IpoRecord;
}

/** The status comes from the shared status rule; the model only needs to be told the answer. */
export type StatusOf = (record: IpoRecord) => IpoStatus;

// Apart from the GMP figures, the detail page counts zero as "not known": a maximum price of 0 is no price.
const known = (n: number | undefined): number | undefined => (n === 0 ? undefined : n);
const trimmed = (t: string | undefined): string => (t ?? '').trim();
const knownText = (t: string | undefined): string | undefined => trimmed(t) || undefined;

function knownId(value: string | number | undefined): string | number | undefined {
  if (typeof value === 'number') return value === 0 ? undefined : value;
  return knownText(value);
}

export function buildDetailModel(record: IpoRecord, statusOf: StatusOf): DetailModel {
  const symbol = trimmed(record.symbol);
  const isin = trimmed(record.isin);
  return {
    id: isin || symbol || 'ipo',
    ipoId: knownId(record.ipoId) ?? knownId(record.id),
    symbol,
    isin,
    exchange: trimmed(record.exchange),
    subType: trimmed(record.subType),
    issueType: trimmed(record.issueType),
    registrar: trimmed(record.registrar),
    bseCode: knownText(record.bseCode),
    name: trimmed(record.name) || 'IPO',
    logoUrl: trimmed(record.logoUrl),
    status: statusOf(record),
    gmpValue: record.gmp.value,
    gmpPercentage: record.gmp.percentage,
    gmpSource: knownText(record.gmp.source),
    gmpLastUpdated: knownText(record.gmp.lastUpdated),
    gmpTrend: record.gmp.trend,
    minPrice: known(record.minPrice),
    maxPrice: known(record.maxPrice),
    cutoffPrice: known(record.cutoffPrice),
    faceValue: known(record.faceValue),
    lotSize: known(record.lotSize),
    minBidQuantity: known(record.minBidQuantity),
    biddingStartDate: knownText(record.biddingStartDate),
    biddingEndDate: knownText(record.biddingEndDate),
    allotmentDate: knownText(record.allotmentDate),
    listingDate: knownText(record.listingDate),
    dailyEndTime: knownText(record.dailyEndTime),
    scheduleJson: record.scheduleJson,
    issueSizeJson: record.issueSizeJson,
    utilizationJson: record.utilizationJson,
    strengthsArr: record.strengths,
    risksArr: record.risks,
    totalIssueSize_Shares: known(record.totalIssueSize_Shares),
    totalIssueSize_Amount: known(record.totalIssueSize_Amount),
    listingPrice: known(record.listingPrice),
    listingPrice_Percentage: record.listingPrice_Percentage,
    currentPrice: known(record.currentPrice),
    currentPrice_Percentage: record.currentPrice_Percentage,
    aboutCompany: knownText(record.aboutCompany),
    objectives: knownText(record.objectives),
    doc_DRHF: knownText(record.doc_DRHF),
    doc_RHP: knownText(record.doc_RHP),
    doc_Anchor: knownText(record.doc_Anchor),
    detailsUrl: knownText(record.detailsUrl),
    isApplicableForSHA: record.isApplicableForSHA,
    isApplicableForEMP: record.isApplicableForEMP,
    updatedAt: knownText(record.updatedAt),
    record,
  };
}

/** True for an SME board ("SME" in any casing, trimmed); everything else is mainboard. */
export function isSme(subType: string | undefined): boolean {
  return (subType ?? '').trim().toUpperCase() === 'SME';
}

/** The exchange as shown on the detail page: both names become "NSE & BSE". */
export function exchangeText(value: string): string {
  const trimmed = value.trim();
  if (trimmed === '') return '—';
  const upper = trimmed.toUpperCase();
  const nse = upper.includes('NSE');
  const bse = upper.includes('BSE');
  if (upper === 'BOTH' || (nse && bse)) return 'NSE & BSE';
  if (nse) return 'NSE';
  if (bse) return 'BSE';
  return trimmed;
}

/** The detail page's address segment: the symbol, else the ISIN. */
export function detailPath(model: Pick<DetailModel, 'symbol' | 'isin'>): string {
  const key = model.symbol || model.isin;
  return key ? `/details/${encodeURIComponent(key)}` : '/details';
}

export interface DocumentHead {
  title: string;
  description: string;
  path: string;
}

export function detailHead(model: DetailModel | undefined): DocumentHead {
  if (!model) {
    return {
      title: 'IPO Details',
      description: 'View GMP, subscription status, and key dates for this IPO.',
      path: '/details',
    };
  }
  return {
    title: `${model.name} IPO Details`,
    description: `View GMP, subscription status, and key dates for ${model.name} IPO.`,
    path: model.symbol ? `/details/${model.symbol}` : '/details',
  };
}
