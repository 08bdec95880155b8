import {
  firstKnown,
  firstPresent,
  isObject,
  knownNumber,
  knownText,
  parseJsonField,
  textList,
  toNumber,
  toText,
  type Json,
} from './fields';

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
  gmpTrendsJson: unknown;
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
  scheduleJson: Json | undefined;
  issueSizeJson: Json | undefined;
  utilizationJson: Json | undefined;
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
  /** The record as received, for the application form. */
  originalData: Json;
}

/** The status comes from the shared status rule; the model only needs to be told the answer. */
export type StatusOf = (record: Json) => IpoStatus;

function gmpNumber(record: Json, inside: readonly string[], top: readonly string[]): number | undefined {
  // 0 is a real GMP, so presence (not "known") decides; text values are read as numbers.
  const fromBlock = firstPresent(record['gmp'], inside);
  if (fromBlock !== undefined) return toNumber(fromBlock);
  const fromTop = firstPresent(record, top);
  return fromTop === undefined ? undefined : toNumber(fromTop);
}

function gmpField(record: Json, key: string): unknown {
  const block = record['gmp'];
  if (isObject(block) && block[key] !== undefined && block[key] !== null) return block[key];
  return record[key];
}

function jsonObject(value: unknown): Json | undefined {
  const parsed = parseJsonField(value);
  return isObject(parsed) ? parsed : undefined;
}

function idValue(value: unknown): string | number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) && value !== 0 ? value : undefined;
  return knownText(value);
}

export function buildDetailModel(record: Json, statusOf: StatusOf): DetailModel {
  const text = (key: string) => toText(record[key]).trim();
  const num = (key: string) => knownNumber(record[key]);
  const optText = (key: string) => knownText(record[key]);
  const symbol = text('symbol');
  const isin = text('isin');
  return {
    id: isin || symbol || 'ipo',
    ipoId: idValue(record['ipoId']) ?? idValue(record['id']),
    symbol,
    isin,
    exchange: toText(firstKnown(record, ['exchange', 'Exchange'])).trim(),
    subType: text('subType'),
    issueType: text('issueType'),
    registrar: text('registrar'),
    bseCode: knownText(firstKnown(record, ['bseScriptCode', 'bseCode'])),
    name: text('name') || 'IPO',
    logoUrl: toText(firstKnown(record, ['logoUrl', 'companyLogoUrl'])).trim(),
    status: statusOf(record),
    gmpValue: gmpNumber(record, ['gmp_value', 'gmP_value', 'gmpValue'], ['gmp_value', 'gmpValue', 'gmP_value']),
    gmpPercentage: gmpNumber(
      record,
      ['gmp_percentage', 'gmP_percentage', 'gmpPercentage'],
      ['gmp_percentage', 'gmpPercentage', 'gmP_percentage'],
    ),
    gmpSource: knownText(gmpField(record, 'gmP_source')),
    gmpLastUpdated: knownText(gmpField(record, 'gmP_LastUpdated')),
    gmpTrendsJson: parseJsonField(gmpField(record, 'gmpTrendsJson')),
    minPrice: num('minPrice'),
    maxPrice: num('maxPrice'),
    cutoffPrice: knownNumber(firstKnown(record, ['cutoffPrice', 'cutOffPrice'])),
    faceValue: num('faceValue'),
    lotSize: num('lotSize'),
    minBidQuantity: num('minBidQuantity'),
    biddingStartDate: optText('biddingStartDate'),
    biddingEndDate: optText('biddingEndDate'),
    allotmentDate: optText('allotmentDate'),
    listingDate: optText('listingDate'),
    dailyEndTime: optText('dailyEndTime'),
    scheduleJson: jsonObject(record['scheduleJson']),
    issueSizeJson: jsonObject(record['issueSizeJson']),
    utilizationJson: jsonObject(record['utilizationOfProceedsJson']),
    strengthsArr: textList(record['strengthsJson']),
    risksArr: textList(record['risksJson']),
    totalIssueSize_Shares: num('totalIssueSize_Shares'),
    totalIssueSize_Amount: num('totalIssueSize_Amount'),
    listingPrice: num('listingPrice'),
    listingPrice_Percentage: toNumber(record['listingPrice_Percentage']),
    currentPrice: num('currentPrice'),
    currentPrice_Percentage: toNumber(record['currentPrice_Percentage']),
    aboutCompany: optText('aboutCompany'),
    objectives: optText('objectives'),
    doc_DRHF: optText('doc_DRHF_File'),
    doc_RHP: optText('doc_RHP_File'),
    doc_Anchor: optText('doc_Anchor_Investor_List'),
    detailsUrl: optText('detailsUrl'),
    isApplicableForSHA: record['isApplicableForSHA'] === true,
    isApplicableForEMP: record['isApplicableForEMP'] === true,
    updatedAt: knownText(firstKnown(record, ['updatedAt', 'createdAt'])),
    originalData: record,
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
