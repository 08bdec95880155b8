import { isObject, toText, type Json } from './fields';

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

/** The payload the dashboard hands over (an IPO card model), read defensively. */
export interface DetailPayload {
  symbol?: unknown;
  isin?: unknown;
  name?: unknown;
  originalData?: unknown;
}

function payloadRecord(payload: unknown): Json | undefined {
  if (!isObject(payload)) return undefined;
  const original = payload['originalData'];
  return isObject(original) ? original : undefined;
}

function sameText(a: unknown, b: string): boolean {
  const text = toText(a).trim();
  return text !== '' && text.toUpperCase() === b.toUpperCase();
}

/** Step 2 of finding the IPO: the payload's own record is used when it matches the address. */
export function recordFromPayload(payload: unknown, pathValue: string): Json | undefined {
  const record = payloadRecord(payload);
  if (!record) return undefined;
  if (pathValue === '' || sameText(record['symbol'], pathValue)) return record;
  return undefined;
}

export interface SearchKeys {
  symbol: string;
  isin: string;
  name: string;
  /** The address segment, which is the ISIN for an IPO without a symbol. */
  pathValue: string;
}

export function searchKeys(payload: unknown, pathValue: string): SearchKeys {
  const card = isObject(payload) ? payload : {};
  const record = payloadRecord(payload) ?? {};
  const pick = (key: string) => toText(card[key]).trim() || toText(record[key]).trim();
  return { symbol: pathValue || pick('symbol'), isin: pick('isin'), name: pick('name'), pathValue };
}

/** Symbol (any casing), then ISIN (exact), then name (exact) over the joined lists. */
export function searchIpo(records: readonly Json[], keys: SearchKeys): Json | undefined {
  if (keys.symbol) {
    const bySymbol = records.find((r) => sameText(r['symbol'], keys.symbol));
    if (bySymbol) return bySymbol;
  }
  if (keys.isin) {
    const byIsin = records.find((r) => toText(r['isin']).trim() === keys.isin);
    if (byIsin) return byIsin;
  }
  // An IPO without a symbol has its ISIN in the address; after a reload that is all there is to go on.
  if (keys.pathValue && keys.pathValue !== keys.isin) {
    const byAddressIsin = records.find((r) => toText(r['isin']).trim() === keys.pathValue);
    if (byAddressIsin) return byAddressIsin;
  }
  if (keys.name) {
    const byName = records.find((r) => toText(r['name']).trim() === keys.name);
    if (byName) return byName;
  }
  return undefined;
}

export function notFoundText(keys: SearchKeys): string {
  return `IPO not found. Symbol: ${keys.symbol || 'N/A'}`;
}
