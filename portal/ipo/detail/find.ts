import { payloadText, recordOf, type IpoRecord } from '../records';

/** The segment after "/details/" up to the next "/", decoded; "" when there is none. */
export function detailPathValue(pathname: string): string {
  const marker = '/details/';
  const at = pathname.indexOf(marker);
  if (at < 0) return '';
  const rest = pathname.slice(at + marker.length);
  const segment = rest.split('/')[0] ?? '';
  try {
    return decodeURIComponent(segment).trim();
  } catch {
    return segment.trim();
  }
}

function sameText(a: string | undefined, b: string): boolean {
  const text = (a ?? '').trim();
  return text !== '' && text.toUpperCase() === b.toUpperCase();
}

/**
 * Step 2 of finding the IPO: the record the payload carries (the dashboard hands over an IPO card) is used
 * when it matches the address.
 */
export function recordFromPayload(payload: object | null | undefined, pathValue: string): IpoRecord | undefined {
  const record = recordOf(payload);
  if (!record) return undefined;
  if (pathValue === '' || sameText(record.symbol, pathValue)) return record;
  return undefined;
}

export interface SearchKeys {
  symbol: string;
  isin: string;
  name: string;
  /** The address segment, which is the ISIN for an IPO without a symbol. */
  pathValue: string;
}

export function searchKeys(payload: object | null | undefined, pathValue: string): SearchKeys {
  const record = recordOf(payload);
  const pick = (key: 'symbol' | 'isin' | 'name') => payloadText(payload, key) || (record?.[key] ?? '').trim();
  return { symbol: pathValue || pick('symbol'), isin: pick('isin'), name: pick('name'), pathValue };
}

/** Symbol (any casing), then ISIN (exact), then name (exact) over the joined lists. */
export function searchIpo(records: readonly IpoRecord[], keys: SearchKeys): IpoRecord | undefined {
  const trimmed = (t: string | undefined) => (t ?? '').trim();
  if (keys.symbol) {
    const bySymbol = records.find((r) => sameText(r.symbol, keys.symbol));
    if (bySymbol) return bySymbol;
  }
  if (keys.isin) {
    const byIsin = records.find((r) => trimmed(r.isin) === keys.isin);
    if (byIsin) return byIsin;
  }
  // An IPO without a symbol has its ISIN in the address; after a reload that is all there is to go on.
  if (keys.pathValue && keys.pathValue !== keys.isin) {
    const byAddressIsin = records.find((r) => trimmed(r.isin) === keys.pathValue);
    if (byAddressIsin) return byAddressIsin;
  }
  if (keys.name) {
    const byName = records.find((r) => trimmed(r.name) === keys.name);
    if (byName) return byName;
  }
  return undefined;
}

export function notFoundText(keys: SearchKeys): string {
  return `IPO not found. Symbol: ${keys.symbol || 'N/A'}`;
}
