// The bid as every screen of this feature uses it: the service's Bid record read once into typed fields.
import { bool, filledText, isRecord, num, text } from '../core/api';
import { normaliseStatus, type BidStatus } from './rules/status';

export interface Bid {
  id: string;
  tempBidId: string | undefined;
  ipoId: string;
  ipoSymbol: string;
  userId: string;
  applicantId: string;
  ipoName: string;
  ipoLogoUrl: string;
  applicantName: string;
  applicantPan: string;
  applicantDematNumber: string;
  exchange: string;
  /** NSE application number, else the BSE one; "" when none was issued yet. */
  applicationNumber: string;
  /** The exchange's bid reference: NSE, else the BSE bid id. */
  bidReference: string;
  upiUsedForBid: string;
  nseCategory: string;
  nseSubCategory: string;
  bidQuantity: number;
  bidPrice: number;
  bidAmount: number;
  bidAtCutOff: boolean;
  /** The service's status text as sent (badges show it). */
  latestStatus: string;
  status: BidStatus;
  message: string;
  description: string;
  createdAt: string;
  submittedAt: string;
  modifiedAt: string;
  deletedAt: string;
  deletedReason: string;
  deletedBy: string;
  platform: number | undefined;
}

const t = (record: unknown, ...names: string[]): string => filledText(record, ...names) ?? '';

/** One Bid record; undefined for a record without an id (nothing could act on it). */
export function toBid(record: unknown): Bid | undefined {
  if (!isRecord(record)) return undefined;
  const id = t(record, 'id');
  if (id === '') return undefined;
  const latestStatus = text(record, 'latestStatus') ?? '';
  return {
    id,
    tempBidId: filledText(record, 'tempBidId'),
    ipoId: t(record, 'ipoId'),
    ipoSymbol: t(record, 'ipoSymbol'),
    userId: t(record, 'userId'),
    applicantId: t(record, 'applicantId'),
    ipoName: t(record, 'ipoName'),
    ipoLogoUrl: t(record, 'ipoLogoUrl'),
    applicantName: t(record, 'applicantName'),
    applicantPan: t(record, 'applicantPan'),
    applicantDematNumber: t(record, 'applicantDematNumber'),
    exchange: t(record, 'exchange'),
    applicationNumber: t(record, 'nseApplicationNumber', 'bseApplicationNumber'),
    bidReference: t(record, 'nseBidReferenceNumber', 'bseBidId'),
    upiUsedForBid: t(record, 'upiUsedForBid'),
    nseCategory: t(record, 'nseCategory'),
    nseSubCategory: t(record, 'nseSubCategory'),
    bidQuantity: num(record, 'bidQuantity') ?? 0,
    bidPrice: num(record, 'bidPrice') ?? 0,
    bidAmount: num(record, 'bidAmount') ?? 0,
    bidAtCutOff: bool(record, 'bidAtCutOff') ?? false,
    latestStatus,
    status: normaliseStatus(latestStatus),
    message: t(record, 'message'),
    description: t(record, 'description'),
    createdAt: t(record, 'createdAt'),
    submittedAt: t(record, 'submittedAt'),
    modifiedAt: t(record, 'modifiedAt'),
    deletedAt: t(record, 'deletedAt'),
    deletedReason: t(record, 'deletedReason'),
    deletedBy: t(record, 'deletedBy'),
    platform: num(record, 'platform'),
  };
}

export function toBids(records: readonly unknown[]): Bid[] {
  const out: Bid[] = [];
  for (const record of records) {
    const bid = toBid(record);
    if (bid) out.push(bid);
  }
  return out;
}

/** A per-IPO entry of `Applicants/ipo/<id>`: whether the account (or its PAN) has a live bid. */
export interface IpoApplicantEntry {
  id: string;
  fullName: string;
  upi: string;
  pan: string;
  hasBid: boolean;
  /** Already masked by the service ("XXXXXX1234"); "" when the bid is the caller's own. */
  bidPlacedBy: string;
  lastBidAt: string;
  bidCount: number;
  bidLatestStatus: string;
}

export function toIpoApplicantEntry(entry: unknown): IpoApplicantEntry | undefined {
  if (!isRecord(entry)) return undefined;
  const applicant = isRecord(entry.applicant) ? entry.applicant : entry;
  const id = t(entry, 'applicantId', 'id') || t(applicant, 'id');
  return {
    id,
    fullName: t(applicant, 'fullName'),
    upi: t(applicant, 'upi'),
    pan: t(applicant, 'pan'),
    hasBid: bool(entry, 'hasBid') === true,
    bidPlacedBy: t(entry, 'bidPlacedBy'),
    lastBidAt: t(entry, 'lastBidAt'),
    bidCount: num(entry, 'bidCount') ?? 0,
    bidLatestStatus: t(entry, 'bidLatestStatus'),
  };
}
