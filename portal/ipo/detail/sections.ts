import { formatCrores, formatIndianNumber, formatRupees } from '../../core/format';
import type { CompanyContact, FlatRow, IssueSizeFigures, RegistrarContact } from './document';

export interface FlatTable {
  columns: Array<{ key: string; header: string }>;
  rows: Array<Record<string, string>>;
}

/** "peRatio" becomes "Pe Ratio": a blank before each capital after a lower-case letter. */
export function columnHeader(key: string): string {
  const spaced = key.replace(/([a-z])([A-Z])/g, '$1 $2');
  return spaced.charAt(0).toUpperCase() + spaced.slice(1);
}

/** Columns are the keys with a value in some row, in order of first appearance; empty cells show "—". */
export function flatTable(rows: readonly FlatRow[]): FlatTable | undefined {
  const keys: string[] = [];
  for (const row of rows) {
    for (const key of Object.keys(row)) {
      if (!keys.includes(key) && (row[key] ?? '') !== '') keys.push(key);
    }
  }
  if (keys.length === 0) return undefined;
  return {
    columns: keys.map((key) => ({ key, header: columnHeader(key) })),
    rows: rows.map((row) => Object.fromEntries(keys.map((key) => [key, row[key] || '—']))),
  };
}

/** "₹1,093 – ₹1,150" (one price when both are equal), with the same grouping as the dashboard. */
export function priceBandText(minPrice: number | undefined, maxPrice: number | undefined): string {
  if (minPrice === undefined || maxPrice === undefined) return '—';
  return minPrice === maxPrice ? formatRupees(minPrice) : `${formatRupees(minPrice)} – ${formatRupees(maxPrice)}`;
}

// The reservation breakup's columns as the service writes them; its JSON arrives with the keys sorted, which
// would put "Amount Cr" first. Known columns get their own header and number format.
const RESERVATION_COLUMNS: ReadonlyArray<readonly [string, string, (cell: string) => string]> = [
  ['category', 'Category', (c) => c],
  ['sharesOffered', 'Shares Offered', (c) => formatIndianNumber(c)],
  ['amountCr', 'Amount', (c) => formatCrores(c)],
  ['percentOfIssue', '% of Issue', (c) => `${formatIndianNumber(c, 2, 2)}%`],
];

/** The reservation breakup in its documented column order, counts grouped, amounts in crore, shares in percent. */
export function reservationTable(rows: readonly FlatRow[]): FlatTable | undefined {
  const table = flatTable(rows);
  if (!table) return undefined;
  const known = new Map(RESERVATION_COLUMNS.map(([key, header, format]) => [key, { header, format }]));
  const present = new Set(table.columns.map((c) => c.key));
  const columns = [
    ...RESERVATION_COLUMNS.filter(([key]) => present.has(key)).map(([key, header]) => ({ key, header })),
    ...table.columns.filter((c) => !known.has(c.key)),
  ];
  const cells = table.rows.map((row) =>
    Object.fromEntries(
      columns.map(({ key }) => {
        const cell = row[key] ?? '—';
        const format = known.get(key)?.format;
        if (!format || cell === '—') return [key, cell];
        const shown = format(cell);
        // A cell that is not a number ("N/A") is shown as sent.
        return [key, shown.includes('—') ? cell : shown];
      }),
    ),
  );
  return { columns, rows: cells };
}

/** A YouTube address in one of its four forms: shorts, short link, watch?v= and embed. */
export function youTubeVideo(url: string | undefined): { id: string; portrait: boolean } | undefined {
  const text = (url ?? '').trim();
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
export function safeLink(address: string | undefined): string | undefined {
  const text = address?.trim();
  if (!text || !/^https?:\/\//i.test(text)) return undefined;
  return text;
}

export interface ContactLine {
  label: string;
  value: string;
  href?: string;
  external?: boolean;
}

function contactLine(label: string, value: string | undefined, kind: 'text' | 'tel' | 'mail' | 'web'): ContactLine | undefined {
  const text = value?.trim();
  if (!text) return undefined;
  if (kind === 'tel') return { label, value: text, href: telHref(text) };
  if (kind === 'mail') return { label, value: text, href: mailHref(text) };
  if (kind === 'web') {
    const href = webHref(text);
    return href ? { label, value: text, href, external: true } : { label, value: text };
  }
  return { label, value: text };
}

const present = (line: ContactLine | undefined): line is ContactLine => line !== undefined;

export function companyContact(details: CompanyContact | undefined): ContactLine[] {
  if (!details) return [];
  return [
    contactLine('Registered Office', details.registeredOffice, 'text'),
    contactLine('Phone', details.phone, 'tel'),
    contactLine('Email', details.email, 'mail'),
    contactLine('Website', details.website, 'web'),
    contactLine('Managing Director', details.managingDirector, 'text'),
    contactLine('Year Founded', details.yearFounded, 'text'),
    contactLine('Sector', details.sector, 'text'),
  ].filter(present);
}

export function registrarContact(details: RegistrarContact, fallbackName: string): ContactLine[] {
  return [
    contactLine('Registrar', details.name ?? fallbackName, 'text'),
    contactLine('Phone', details.phone, 'tel'),
    contactLine('Email', details.email, 'mail'),
    contactLine('Website', details.website, 'web'),
  ].filter(present);
}

/** Issue size items: document values win over the record's JSON; totalShares comes from the document. */
export function issueSizeItems(
  documentIssueSize: IssueSizeFigures | undefined,
  issueSizeJson: Readonly<Record<string, number>> | undefined,
): Array<{ label: string; value: string; caption: string }> {
  const fromJson = (key: string) => {
    const n = issueSizeJson?.[key];
    return n === 0 ? undefined : n;
  };
  const items: Array<{ label: string; value: string; caption: string }> = [];
  const total = documentIssueSize?.totalIssueSize ?? fromJson('TotalIssueSize');
  const fresh = documentIssueSize?.freshIssue ?? fromJson('FreshIssue');
  const ofs = documentIssueSize?.offerForSale ?? fromJson('OfferForSale');
  if (total !== undefined) items.push({ label: 'Total Issue Size', value: formatCrores(total), caption: 'Crores (₹)' });
  if (fresh !== undefined) items.push({ label: 'Fresh Issue', value: formatCrores(fresh), caption: 'Crores (₹)' });
  if (ofs !== undefined) items.push({ label: 'Offer for Sale', value: formatCrores(ofs), caption: 'Crores (₹)' });
  const shares = documentIssueSize?.totalShares;
  if (shares !== undefined) {
    items.push({
      label: 'Total Shares Offered',
      value: formatIndianNumber(shares),
      caption: 'Shares',
    });
  }
  return items;
}
