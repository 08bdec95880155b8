// The IPO record as the portal uses it, read once from the service's answer. The service mixes casings,
// sends numbers as numbers or numeric text and leaves fields out; every fallback between spellings is
// applied here, so the rules and screens only ever see these typed fields. A missing field is undefined.
import { child, filledText, isRecord, jsonValue, num, numberValue, present, text, textItems } from '../core/api';
import { readTrend, type TrendReading } from './detail/trend';

/** The grey market premium, inside the record's `gmp` block or at its top level. */
export interface IpoGmp {
  /** Rupees per share, may be negative; undefined when not sent or not a number. */
  value: number | undefined;
  /** A value was sent but is not a number (shown as "—", not as "no GMP yet"). */
  valueUnreadable: boolean;
  /** Percent of the upper price. */
  percentage: number | undefined;
  /** Address of the page the figure comes from. */
  source: string | undefined;
  lastUpdated: string | undefined;
  /** The GMP history (`gmpTrendsJson`), newest first. */
  trend: TrendReading;
}

export interface IpoRecord {
  ipoId: string | number | undefined;
  id: string | number | undefined;
  symbol: string | undefined;
  isin: string | undefined;
  name: string | undefined;
  issuer: string | undefined;
  /** `exchange`, else `Exchange`: "NSE", "BSE", "Both" or both names. */
  exchange: string | undefined;
  /** Board: "SME" in any casing, anything else is mainboard. */
  subType: string | undefined;
  issueType: string | undefined;
  /** The service's status hint ("Open", "Upcoming", "Closed"). */
  status: string | undefined;
  biddingStartDate: string | undefined;
  biddingEndDate: string | undefined;
  dailyEndTime: string | undefined;
  allotmentDate: string | undefined;
  listingDate: string | undefined;
  /** The allotment day the calendar's events give when the record has none of its own. */
  allotmentDateFromEvents: string | undefined;
  /** Stand-ins for a missing allotment and listing date on the lists. */
  t1ModStartDate: string | undefined;
  t1ModEndDate: string | undefined;
  minPrice: number | undefined;
  maxPrice: number | undefined;
  /** `cutoffPrice`, else `cutOffPrice`. */
  cutoffPrice: number | undefined;
  faceValue: number | undefined;
  lotSize: number | undefined;
  minBidQuantity: number | undefined;
  /** Rupees crore. */
  totalIssueSize_Amount: number | undefined;
  totalIssueSize_Shares: number | undefined;
  /** The older spelling of the issue size in shares. */
  totalIssueSize: number | undefined;
  /** `logoUrl`, else `companyLogoUrl`. */
  logoUrl: string | undefined;
  registrar: string | undefined;
  gmp: IpoGmp;
  listingPrice: number | undefined;
  listingPrice_Percentage: number | undefined;
  currentPrice: number | undefined;
  currentPrice_Percentage: number | undefined;
  /** `bseScriptCode`, else `bseCode`. */
  bseCode: string | undefined;
  /** `scheduleJson`: event key (StartDate, EndDate, …) → date text. */
  scheduleJson: Readonly<Record<string, string>> | undefined;
  /** `issueSizeJson`: TotalIssueSize, FreshIssue, OfferForSale (crore). */
  issueSizeJson: Readonly<Record<string, number>> | undefined;
  /** `utilizationOfProceedsJson`: purpose → "120.5 (30.12%)" or an amount. */
  utilizationJson: Readonly<Record<string, string>> | undefined;
  /** `strengthsJson`, `risksJson`. */
  strengths: string[];
  risks: string[];
  aboutCompany: string | undefined;
  objectives: string | undefined;
  /** `doc_DRHF_File`, `doc_RHP_File`, `doc_Anchor_Investor_List`: addresses as sent (not yet checked). */
  doc_DRHF: string | undefined;
  doc_RHP: string | undefined;
  doc_Anchor: string | undefined;
  detailsUrl: string | undefined;
  isApplicableForSHA: boolean;
  isApplicableForEMP: boolean;
  /** The registrar has published the allotment (`isAllotmentOut`). */
  isAllotmentOut: boolean;
  /** `updatedAt`, else `createdAt`. */
  updatedAt: string | undefined;
}

// Records made here, so a navigation payload can be told from look-alikes without reading it field by field.
const readRecords = new WeakSet<IpoRecord>();

/** A value that is a text and not blank; numbers are not dates, names or addresses. */
function filled(value: unknown): string | undefined {
  return typeof value === 'string' && value.trim() !== '' ? value : undefined;
}

/** The first field that is a text and not blank. */
function str(raw: unknown, ...names: string[]): string | undefined {
  if (!isRecord(raw)) return undefined;
  for (const name of names) {
    const value = filled(raw[name]);
    if (value !== undefined) return value;
  }
  return undefined;
}

/** An id: a finite number or a text that is not blank. */
function idOf(raw: unknown, name: string): string | number | undefined {
  const value = present(raw, name);
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  return typeof value === 'string' && value.trim() !== '' ? value : undefined;
}

function textMap(value: unknown): Record<string, string> | undefined {
  const parsed = jsonValue(value);
  if (!isRecord(parsed)) return undefined;
  const out: Record<string, string> = {};
  for (const key of Object.keys(parsed)) {
    const t = text(parsed, key)?.trim();
    if (t) out[key] = t;
  }
  return out;
}

function numberMap(value: unknown): Record<string, number> | undefined {
  const parsed = jsonValue(value);
  if (!isRecord(parsed)) return undefined;
  const out: Record<string, number> = {};
  for (const key of Object.keys(parsed)) {
    const n = num(parsed, key);
    if (n !== undefined) out[key] = n;
  }
  return out;
}

const GMP_VALUE_IN_BLOCK = ['gmp_value', 'gmP_value', 'gmpValue'];
const GMP_VALUE_AT_TOP = ['gmp_value', 'gmpValue', 'gmP_value'];
const GMP_PERCENTAGE = ['gmP_percentage', 'gmp_percentage', 'gmpPercentage'];

/** A value that was sent, as a number; `given` tells an unreadable value from none. */
function figure(value: unknown): { value: number | undefined; given: boolean } {
  if (value === undefined || (typeof value === 'string' && value.trim() === '')) return { value: undefined, given: false };
  return { value: numberValue(value), given: true };
}

/**
 * The GMP block: the value inside `gmp` first, then at the top level; the percentage at the top level first,
 * then inside `gmp` (one reading for the lists and the detail page, so a card and its page never disagree).
 * The first field that is present wins, zero included.
 */
function readGmp(raw: unknown): IpoGmp {
  const block = child(raw, 'gmp');
  const inBlockFirst = (...names: string[]) => present(block, ...names) ?? present(raw, ...names);
  const valueRaw = present(block, ...GMP_VALUE_IN_BLOCK) ?? present(raw, ...GMP_VALUE_AT_TOP);
  const value = figure(valueRaw);
  const percentageRaw = present(raw, ...GMP_PERCENTAGE) ?? present(block, ...GMP_PERCENTAGE);
  return {
    value: value.value,
    valueUnreadable: value.given && value.value === undefined,
    percentage: figure(percentageRaw).value,
    source: filled(inBlockFirst('gmP_source')),
    lastUpdated: filled(inBlockFirst('gmP_LastUpdated')),
    trend: readTrend(jsonValue(inBlockFirst('gmpTrendsJson'))),
  };
}

/** One IPO record of an answer. */
export function readIpoRecord(raw: unknown): IpoRecord {
  const record: IpoRecord = {
    ipoId: idOf(raw, 'ipoId'),
    id: idOf(raw, 'id'),
    symbol: str(raw, 'symbol'),
    isin: str(raw, 'isin'),
    name: str(raw, 'name'),
    issuer: str(raw, 'issuer'),
    exchange: str(raw, 'exchange', 'Exchange'),
    subType: str(raw, 'subType'),
    issueType: str(raw, 'issueType'),
    status: str(raw, 'status'),
    biddingStartDate: str(raw, 'biddingStartDate'),
    biddingEndDate: str(raw, 'biddingEndDate'),
    dailyEndTime: str(raw, 'dailyEndTime'),
    allotmentDate: str(raw, 'allotmentDate'),
    listingDate: str(raw, 'listingDate'),
    allotmentDateFromEvents: str(raw, 'allotmentDateFromEvents'),
    t1ModStartDate: str(raw, 't1ModStartDate'),
    t1ModEndDate: str(raw, 't1ModEndDate'),
    minPrice: num(raw, 'minPrice'),
    maxPrice: num(raw, 'maxPrice'),
    cutoffPrice: num(raw, 'cutoffPrice', 'cutOffPrice'),
    faceValue: num(raw, 'faceValue'),
    lotSize: num(raw, 'lotSize'),
    minBidQuantity: num(raw, 'minBidQuantity'),
    totalIssueSize_Amount: num(raw, 'totalIssueSize_Amount'),
    totalIssueSize_Shares: num(raw, 'totalIssueSize_Shares'),
    totalIssueSize: num(raw, 'totalIssueSize'),
    logoUrl: str(raw, 'logoUrl', 'companyLogoUrl'),
    registrar: str(raw, 'registrar'),
    gmp: readGmp(raw),
    listingPrice: num(raw, 'listingPrice'),
    listingPrice_Percentage: num(raw, 'listingPrice_Percentage'),
    currentPrice: num(raw, 'currentPrice'),
    currentPrice_Percentage: num(raw, 'currentPrice_Percentage'),
    bseCode: filledText(raw, 'bseScriptCode', 'bseCode'),
    scheduleJson: textMap(present(raw, 'scheduleJson')),
    issueSizeJson: numberMap(present(raw, 'issueSizeJson')),
    utilizationJson: textMap(present(raw, 'utilizationOfProceedsJson')),
    strengths: textItems(jsonValue(present(raw, 'strengthsJson'))),
    risks: textItems(jsonValue(present(raw, 'risksJson'))),
    aboutCompany: str(raw, 'aboutCompany'),
    objectives: str(raw, 'objectives'),
    doc_DRHF: str(raw, 'doc_DRHF_File'),
    doc_RHP: str(raw, 'doc_RHP_File'),
    doc_Anchor: str(raw, 'doc_Anchor_Investor_List'),
    detailsUrl: str(raw, 'detailsUrl'),
    isApplicableForSHA: present(raw, 'isApplicableForSHA') === true,
    isApplicableForEMP: present(raw, 'isApplicableForEMP') === true,
    isAllotmentOut: present(raw, 'isAllotmentOut') === true,
    updatedAt: str(raw, 'updatedAt', 'createdAt'),
  };
  readRecords.add(record);
  return record;
}

/**
 * The records of a list answer: the answer itself when it is a list, else `ipos`, else `data.ipos`, else
 * `data` when it is a list; entries that are not objects are dropped.
 */
export function readIpoList(answer: unknown): IpoRecord[] {
  return ipoEntries(answer).filter(isRecord).map(readIpoRecord);
}

function ipoEntries(answer: unknown): unknown[] {
  if (Array.isArray(answer)) return answer;
  if (!isRecord(answer)) return [];
  if (Array.isArray(answer.ipos)) return answer.ipos;
  const { data } = answer;
  if (isRecord(data) && Array.isArray(data.ipos)) return data.ipos;
  return Array.isArray(data) ? data : [];
}

/** Identity of an IPO across lists and for the service: `ipoId`, else `id`, else `symbol`. */
export function ipoIdentity(record: Pick<IpoRecord, 'ipoId' | 'id' | 'symbol'>): string | undefined {
  for (const value of [record.ipoId, record.id, record.symbol]) {
    const t = value === undefined ? '' : String(value).trim();
    if (t !== '') return t;
  }
  return undefined;
}

/** The record a navigation payload carries (an IPO card or a detail model), if it carries one. */
export function recordOf(payload: object | null | undefined): IpoRecord | undefined {
  if (!payload || !('record' in payload)) return undefined;
  const candidate = payload.record;
  return isRecord(candidate) && readRecords.has(candidate as unknown as IpoRecord)
    ? (candidate as unknown as IpoRecord)
    : undefined;
}

/** A text field of a payload that is not one of ours (such as the `{ symbol }` the frame builds from an address). */
export function payloadText(payload: object | null | undefined, name: 'symbol' | 'isin' | 'name'): string {
  return (text(payload, name) ?? '').trim();
}
