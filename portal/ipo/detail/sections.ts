import { formatIndianNumber } from '../../core/format';
import { isObject, knownNumber, knownText, toText, type Json } from './fields';

export interface LabelledValue {
  label: string;
  value: string;
}

const VALUATIONS: ReadonlyArray<readonly [string, string, string, string]> = [
  // key, label, prefix, suffix
  ['peRatio', 'P/E Ratio', '', 'x'],
  ['pbRatio', 'P/B Ratio', '', 'x'],
  ['epsPreIpo', 'EPS (Pre-IPO)', '₹', ''],
  ['epsPostIpo', 'EPS (Post-IPO)', '₹', ''],
  ['ronw', 'RoNW', '', '%'],
  ['roce', 'RoCE', '', '%'],
  ['navPerShare', 'NAV / Share', '₹', ''],
  ['marketCapCr', 'Market Cap', '₹', ' Cr'],
  ['debtToEquity', 'Debt to Equity', '', 'x'],
  ['ebitdaMargin', 'EBITDA Margin', '', '%'],
  ['patMargin', 'PAT Margin', '', '%'],
];

export function valuations(companyValuations: unknown): LabelledValue[] {
  if (!isObject(companyValuations)) return [];
  const rows: LabelledValue[] = [];
  for (const [key, label, prefix, suffix] of VALUATIONS) {
    const raw = companyValuations[key];
    const value = knownNumber(raw) ?? knownText(raw);
    if (value === undefined) continue;
    rows.push({ label, value: `${prefix}${value}${suffix}` });
  }
  return rows;
}

export interface ReservationRow {
  label: string;
  percentage: number;
}

const RESERVATIONS: ReadonlyArray<readonly [string, string]> = [
  ['qib', 'QIB'],
  ['nii', 'NII'],
  ['retail', 'Retail'],
  ['anchor', 'Anchor'],
  ['employee', 'Employee'],
  ['marketMaker', 'Market Maker'],
  ['sha', 'Shareholder (SHA)'],
];

export function reservations(ipoReservation: unknown): ReservationRow[] {
  if (!isObject(ipoReservation)) return [];
  const rows: ReservationRow[] = [];
  for (const [key, label] of RESERVATIONS) {
    const value = knownNumber(ipoReservation[key]);
    if (value !== undefined) rows.push({ label, percentage: value });
  }
  return rows;
}

export interface FlatTable {
  columns: Array<{ key: string; header: string }>;
  rows: Array<Record<string, string>>;
}

/** "peRatio" becomes "Pe Ratio": a blank before each capital after a lower-case letter. */
export function columnHeader(key: string): string {
  const spaced = key.replace(/([a-z])([A-Z])/g, '$1 $2');
  return spaced.charAt(0).toUpperCase() + spaced.slice(1);
}

function cellText(value: unknown): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  try {
    return JSON.stringify(value);
  } catch {
    return '';
  }
}

/** Columns are the keys with a value in some row, in order of first appearance; empty cells show "—". */
export function flatTable(rows: unknown): FlatTable | undefined {
  if (!Array.isArray(rows)) return undefined;
  const objects = rows.filter(isObject);
  const keys: string[] = [];
  for (const row of objects) {
    for (const key of Object.keys(row)) {
      if (!keys.includes(key) && cellText(row[key]) !== '') keys.push(key);
    }
  }
  if (keys.length === 0) return undefined;
  return {
    columns: keys.map((key) => ({ key, header: columnHeader(key) })),
    rows: objects.map((row) => Object.fromEntries(keys.map((key) => [key, cellText(row[key]) || '—']))),
  };
}

/** A YouTube address in one of its four forms: shorts, short link, watch?v= and embed. */
export function youTubeVideo(url: unknown): { id: string; portrait: boolean } | undefined {
  const text = toText(url).trim();
  if (!text) return undefined;
  const match =
    /\/shorts\/([A-Za-z0-9_-]{11})/.exec(text) ??
    /youtu\.be\/([A-Za-z0-9_-]{11})/.exec(text) ??
    /[?&]v=([A-Za-z0-9_-]{11})/.exec(text) ??
    /\/embed\/([A-Za-z0-9_-]{11})/.exec(text);
  if (!match?.[1]) return undefined;
  if (!/(^|\/\/|\.)(youtube\.com|youtu\.be|youtube-nocookie\.com)\//i.test(text)) return undefined;
  return { id: match[1], portrait: text.includes('/shorts/') };
}

export function telHref(phone: string): string {
  return `tel:${phone.replace(/\s+/g, '')}`;
}

export function mailHref(email: string): string {
  return `mailto:${email.trim()}`;
}

/** A website without "http://" or "https://" gets "https://", so no other scheme ever reaches a link. */
export function webHref(address: string): string | undefined {
  const text = address.trim();
  if (!text) return undefined;
  if (/^https?:\/\//i.test(text)) return text;
  return `https://${text}`;
}

/**
 * Document and source addresses come from the service as they are; only web addresses become links
 * (a "javascript:" or "data:" address would otherwise run in the portal's origin when clicked).
 */
export function safeLink(address: unknown): string | undefined {
  const text = knownText(address);
  if (!text || !/^https?:\/\//i.test(text)) return undefined;
  return text;
}

export interface ContactLine {
  label: string;
  value: string;
  href?: string;
  external?: boolean;
}

function contactLine(label: string, value: unknown, kind: 'text' | 'tel' | 'mail' | 'web'): ContactLine | undefined {
  const text = knownText(typeof value === 'number' ? String(value) : value);
  if (!text) return undefined;
  if (kind === 'tel') return { label, value: text, href: telHref(text) };
  if (kind === 'mail') return { label, value: text, href: mailHref(text) };
  if (kind === 'web') {
    const href = webHref(text);
    return href ? { label, value: text, href, external: true } : { label, value: text };
  }
  return { label, value: text };
}

export function companyContact(details: unknown): ContactLine[] {
  if (!isObject(details)) return [];
  return [
    contactLine('Registered Office', details['registeredOffice'], 'text'),
    contactLine('Phone', details['phone'], 'tel'),
    contactLine('Email', details['email'], 'mail'),
    contactLine('Website', details['website'], 'web'),
    contactLine('Managing Director', details['managingDirector'], 'text'),
    contactLine('Year Founded', details['yearFounded'], 'text'),
    contactLine('Sector', details['sector'], 'text'),
  ].filter((line): line is ContactLine => line !== undefined);
}

export function registrarContact(details: unknown, fallbackName: string): ContactLine[] {
  const source: Json = isObject(details) ? details : {};
  return [
    contactLine('Registrar', knownText(source['name']) ?? fallbackName, 'text'),
    contactLine('Phone', source['phone'], 'tel'),
    contactLine('Email', source['email'], 'mail'),
    contactLine('Website', source['website'], 'web'),
  ].filter((line): line is ContactLine => line !== undefined);
}

export function nameList(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.map((item) => toText(item).trim()).filter((item) => item !== '');
}

/** Issue size items: document values win over the record's JSON; totalShares comes from the document. */
export function issueSizeItems(
  documentIssueSize: unknown,
  issueSizeJson: Json | undefined,
): Array<{ label: string; value: string; caption: string }> {
  const doc = isObject(documentIssueSize) ? documentIssueSize : undefined;
  const crore = (docKey: string, jsonKey: string) =>
    knownNumber(doc?.[docKey]) ?? knownNumber(issueSizeJson?.[jsonKey]);
  const items: Array<{ label: string; value: string; caption: string }> = [];
  const total = crore('totalIssueSize', 'TotalIssueSize');
  const fresh = crore('freshIssue', 'FreshIssue');
  const ofs = crore('offerForSale', 'OfferForSale');
  if (total !== undefined) items.push({ label: 'Total Issue Size', value: `₹${total} Cr`, caption: 'Crores (₹)' });
  if (fresh !== undefined) items.push({ label: 'Fresh Issue', value: `₹${fresh} Cr`, caption: 'Crores (₹)' });
  if (ofs !== undefined) items.push({ label: 'Offer for Sale', value: `₹${ofs} Cr`, caption: 'Crores (₹)' });
  const shares = knownNumber(doc?.['totalShares']);
  if (shares !== undefined) {
    items.push({
      label: 'Total Shares Offered',
      value: formatIndianNumber(shares),
      caption: 'Shares',
    });
  }
  return items;
}

export function documentFirst(docValue: unknown, recordValue: string | undefined): string | undefined {
  return knownText(docValue) ?? recordValue;
}

