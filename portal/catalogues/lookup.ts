// Recognising the depository participant from a DP ID (or the first eight characters of a demat id) and the
// UPI app from the handle of a UPI id.
import { type BrokerRow, brokersByDpId } from './brokers';
import { type Depository, depositories } from './depositories';
import { type UpiAppRow, upiAppsByHandle } from './upiApps';

const nsdlDpId = /^IN[0-9]{6}$/;
const cdslDpId = /^[0-9]{8}$/;

/** Trimmed, upper-cased, first 8 characters; undefined unless "IN" + six digits or eight digits. */
export function normaliseDpId(text: string | null | undefined): string | undefined {
  const candidate = (text ?? '').trim().toUpperCase().slice(0, 8);
  return nsdlDpId.test(candidate) || cdslDpId.test(candidate) ? candidate : undefined;
}

export interface DpIdLookup {
  dpId: string;
  /** The catalogue row, when the participant is listed. */
  broker?: BrokerRow;
  /** The depository the DP ID's form implies, when the participant is not listed. */
  fallback?: Depository;
}

/** The participant of a DP ID, else its depository; undefined for a DP ID that is not well formed. */
export function lookupDpId(text: string | null | undefined): DpIdLookup | undefined {
  const dpId = normaliseDpId(text);
  if (!dpId) return undefined;
  const broker = brokersByDpId.get(dpId);
  if (broker) return { dpId, broker };
  return { dpId, fallback: dpId.startsWith('IN') ? depositories.NSDL : depositories.CDSL };
}

/** The text after the first "@", trimmed and lower-cased; undefined when there is no "@" or nothing after it. */
export function upiHandle(upiId: string | null | undefined): string | undefined {
  const text = upiId ?? '';
  const at = text.indexOf('@');
  if (at < 0) return undefined;
  const handle = text.slice(at + 1).trim().toLowerCase();
  return handle === '' ? undefined : handle;
}

export function lookupUpiApp(upiId: string | null | undefined): UpiAppRow | undefined {
  const handle = upiHandle(upiId);
  return handle === undefined ? undefined : upiAppsByHandle.get(handle);
}

/** What a broker badge names: the brand, or the depository for an unlisted participant. */
export function dpIdDisplayName(found: DpIdLookup): string {
  return found.broker ? found.broker.brandName : (found.fallback?.name ?? '');
}

export interface BadgeDetail {
  label: string;
  value: string;
}

/** The tooltip rows of a broker badge; rows with an empty value are left out. */
export function brokerDetails(found: DpIdLookup): BadgeDetail[] {
  const rows: BadgeDetail[] = found.broker
    ? [
        { label: 'Legal Name', value: found.broker.legalName },
        { label: 'Category', value: found.broker.category },
        { label: 'Depository', value: found.broker.depository },
        { label: 'Website', value: found.broker.website },
      ]
    : [{ label: 'Depository', value: found.fallback?.name ?? '' }];
  return rows.filter((row) => row.value !== '');
}

/** How assistive technology announces a badge: the name, then each row as "label: value", joined by ". ". */
export function badgeAnnouncement(name: string, details: readonly BadgeDetail[]): string {
  return [name, ...details.map((d) => `${d.label}: ${d.value}`)].join('. ');
}

/**
 * The letters of a monogram: the first letters of the first two words of the name without what is in
 * brackets ("Angel One" → "AO", "Shoonya (Finvasia)" → "S", "5paisa" → "5").
 */
export function monogramLetters(name: string): string {
  const words = name
    .replace(/\([^)]*\)/g, ' ')
    .split(/[\s/&.-]+/)
    .map((w) => w.replace(/[^A-Za-z0-9]/g, ''))
    .filter(Boolean);
  return words
    .slice(0, 2)
    .map((w) => (w[0] ?? '').toUpperCase())
    .join('');
}

/** A stable hue for a name, so one brand always has the same colour. */
export function monogramHue(name: string): number {
  let hash = 0;
  for (let i = 0; i < name.length; i++) hash = (hash * 31 + name.charCodeAt(i)) >>> 0;
  return hash % 360;
}
