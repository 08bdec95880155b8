// The IPOs the application form offers, and which of them a navigation payload names.
import { isRecord, text } from '../../core/api';
import { boardOf, ipoStatus, marketNow, recordOf, type IpoRecord, type IpoStatus } from '../../ipo';

export interface IpoOption {
  /** ISIN, else symbol, else `ipoId`. */
  id: string;
  name: string;
  /** The name and " (exchange)" when an exchange is known. */
  displayName: string;
  exchange: string;
  minPrice: number | undefined;
  maxPrice: number | undefined;
  cutOffPrice: number | undefined;
  lotSize: number | undefined;
  minBidQuantity: number | undefined;
  subType: string | undefined;
  isApplicableForSHA: boolean;
  isApplicableForEMP: boolean;
  status: IpoStatus;
  symbol: string;
  isin: string;
  ipoId: string;
  logoUrl: string;
  biddingEndDate: string | undefined;
  dailyEndTime: string | undefined;
}

const idText = (value: string | number | undefined): string => (value === undefined ? '' : String(value));

export function toIpoOption(record: IpoRecord, now: number = marketNow()): IpoOption {
  const name = record.name ?? record.symbol ?? 'Unknown';
  const exchange = record.exchange ?? '';
  return {
    id: record.isin ?? record.symbol ?? idText(record.ipoId ?? record.id),
    name,
    displayName: exchange ? `${name} (${exchange})` : name,
    exchange,
    minPrice: record.minPrice,
    maxPrice: record.maxPrice,
    cutOffPrice: record.cutoffPrice,
    lotSize: record.lotSize,
    minBidQuantity: record.minBidQuantity,
    subType: record.subType,
    isApplicableForSHA: record.isApplicableForSHA,
    isApplicableForEMP: record.isApplicableForEMP,
    status: ipoStatus(
      { biddingStartDate: record.biddingStartDate, biddingEndDate: record.biddingEndDate, hint: record.status, board: boardOf(record.subType), dailyEndTime: record.dailyEndTime },
      now,
    ),
    symbol: record.symbol ?? '',
    isin: record.isin ?? '',
    ipoId: idText(record.ipoId ?? record.id),
    logoUrl: record.logoUrl ?? '',
    biddingEndDate: record.biddingEndDate,
    dailyEndTime: record.dailyEndTime,
  };
}

const norm = (value: unknown): string => (typeof value === 'string' || typeof value === 'number' ? String(value).trim().toLowerCase() : '');

/** The identifying texts of a payload: its record's when it carries one, else its own fields. */
function payloadKeys(payload: object): { name: string; keys: string[] } {
  const record = recordOf(payload);
  const source: unknown = record ?? payload;
  const original = isRecord(source) && isRecord(source.originalData) ? source.originalData : undefined;
  const pick = (field: string) => norm(text(source, field)) || norm(text(original, field));
  return { name: pick('name'), keys: ['symbol', 'ipoId', 'id', 'isin'].map(pick).filter(Boolean) };
}

/** The open option a payload names (same name, or same symbol, IPO id, id or ISIN), if any. */
export function matchOption(options: readonly IpoOption[], payload: object): IpoOption | undefined {
  const { name, keys } = payloadKeys(payload);
  return options.find((o) => {
    if (name && norm(o.name) === name) return true;
    const own = [o.symbol, o.ipoId, o.id, o.isin].map(norm).filter(Boolean);
    return keys.some((k) => own.includes(k));
  });
}

/** The option of a payload that names no open IPO: built from its record, keeping its real status. */
export function payloadOption(payload: object, now: number = marketNow()): IpoOption | undefined {
  const record = recordOf(payload);
  return record && (record.name ?? record.symbol) ? toIpoOption(record, now) : undefined;
}
