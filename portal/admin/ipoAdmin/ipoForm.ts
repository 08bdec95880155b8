// The Edit IPO Details form: its fields as typed text, filling it from a stored record, the checks it makes
// before saving (the same rules the service holds, so a mistake is named before the round trip) and the write
// body it sends.
import type { IpoRecord } from '../../ipo';
import { boardOf, parseIpoDate } from '../../ipo';
import { isValidIsin } from './isin';

export const issueTypes = ['EQUITY', 'DEBT', 'RIGHTS', 'REITS', 'INVIT'] as const;
export const subTypes = [
  { value: 'MainBoard', label: 'Main Board' },
  { value: 'SME', label: 'SME' },
] as const;
export const exchanges = ['NSE', 'BSE', 'Both'] as const;

export interface IpoForm {
  logoUrl: string;
  symbol: string;
  name: string;
  issuer: string;
  registrar: string;
  issueType: string;
  /** Calendar days, YYYY-MM-DD or "". */
  biddingStartDate: string;
  biddingEndDate: string;
  allotmentDate: string;
  listingDate: string;
  lotSize: string;
  minPrice: string;
  maxPrice: string;
  faceValue: string;
  minBidQuantity: string;
  subType: string;
  isin: string;
  exchange: string;
  totalIssueSize_Shares: string;
  totalIssueSize_Amount: string;
  objectives: string;
  aboutCompany: string;
  isApplicableForSHA: boolean;
  isApplicableForEMP: boolean;
  doc_DRHF_File: string;
  doc_RHP_File: string;
  doc_Anchor_Investor_List: string;
}

export type IpoTextField = Exclude<keyof IpoForm, 'isApplicableForSHA' | 'isApplicableForEMP'>;

export const blankIpoForm: Readonly<IpoForm> = {
  logoUrl: '',
  symbol: '',
  name: '',
  issuer: '',
  registrar: '',
  issueType: 'EQUITY',
  biddingStartDate: '',
  biddingEndDate: '',
  allotmentDate: '',
  listingDate: '',
  lotSize: '',
  minPrice: '',
  maxPrice: '',
  faceValue: '',
  minBidQuantity: '',
  subType: 'MainBoard',
  isin: '',
  exchange: 'NSE',
  totalIssueSize_Shares: '',
  totalIssueSize_Amount: '',
  objectives: '',
  aboutCompany: '',
  isApplicableForSHA: false,
  isApplicableForEMP: false,
  doc_DRHF_File: '',
  doc_RHP_File: '',
  doc_Anchor_Investor_List: '',
};

/** The labels the form shows, also used to name a field in a message. */
export const fieldLabels: Readonly<Record<IpoTextField, string>> = {
  logoUrl: 'Image URL',
  symbol: 'Symbol Name',
  name: 'IPO Name',
  issuer: 'Issuer Name',
  registrar: 'Registrar Name',
  issueType: 'Issue Type',
  biddingStartDate: 'Bidding Start Date',
  biddingEndDate: 'Bidding End Date',
  allotmentDate: 'Allotment Date',
  listingDate: 'Listing Date',
  lotSize: 'Lot Size',
  minPrice: 'Min Price',
  maxPrice: 'Max Price',
  faceValue: 'Face Value',
  minBidQuantity: 'Min Bid Quantity',
  subType: 'Sub Type',
  isin: 'ISIN Number',
  exchange: 'Exchange Type',
  totalIssueSize_Shares: 'Total Issue Size (Shares)',
  totalIssueSize_Amount: 'Total Issue Size Amt',
  objectives: 'Objectives',
  aboutCompany: 'About Company',
  doc_DRHF_File: 'DRHF File URL',
  doc_RHP_File: 'RHP File URL',
  doc_Anchor_Investor_List: 'Anchor Investor List URL',
};

const required: readonly IpoTextField[] = [
  'logoUrl',
  'symbol',
  'name',
  'registrar',
  'issueType',
  'biddingStartDate',
  'biddingEndDate',
  'lotSize',
  'minPrice',
  'maxPrice',
  'faceValue',
  'minBidQuantity',
  'subType',
  'isin',
  'exchange',
];
const requiredNumbers = ['lotSize', 'minPrice', 'maxPrice', 'faceValue', 'minBidQuantity'] as const;
const optionalNumbers = ['totalIssueSize_Shares', 'totalIssueSize_Amount'] as const;
const documents = ['doc_DRHF_File', 'doc_RHP_File', 'doc_Anchor_Investor_List'] as const;
const optionalTexts = ['objectives', 'aboutCompany', ...documents] as const;

// The service's limits on texts, so a pasted megabyte is refused here with the same words.
const SHORT_TEXT = 200;
const LONG_TEXT = 20_000;
const ADDRESS = 2_000;
const LOGO = 200_000;
const BIGGEST = 1e13;
const BIGGEST_LOT_OR_PRICE = 10_000_000;

/** The calendar day of a stored date, YYYY-MM-DD, or "" (no time-zone conversion). */
export function dayOf(value: string | undefined): string {
  const d = parseIpoDate(value);
  if (!d) return '';
  const two = (n: number) => String(n).padStart(2, '0');
  return `${String(d.year).padStart(4, '0')}-${two(d.month)}-${two(d.day)}`;
}

const numberText = (value: number | undefined): string => (value === undefined ? '' : String(value));

// Older records spell the choices loosely ("Mainboard", "NSE, BSE", "equity"); the form offers only the
// service's own spellings, so a record is read into one of them.
function exchangeChoice(exchange: string | undefined): string {
  const t = (exchange ?? '').toUpperCase();
  if (t.includes('BOTH') || (t.includes('NSE') && t.includes('BSE'))) return 'Both';
  return t.includes('BSE') ? 'BSE' : 'NSE';
}

function issueTypeChoice(issueType: string | undefined): string {
  const t = (issueType ?? '').trim().toUpperCase();
  return (issueTypes as readonly string[]).includes(t) ? t : 'EQUITY';
}

export function formFromRecord(record: IpoRecord): IpoForm {
  return {
    logoUrl: record.logoUrl ?? '',
    symbol: record.symbol ?? '',
    name: record.name ?? '',
    issuer: record.issuer ?? '',
    registrar: record.registrar ?? '',
    issueType: issueTypeChoice(record.issueType),
    biddingStartDate: dayOf(record.biddingStartDate),
    biddingEndDate: dayOf(record.biddingEndDate),
    allotmentDate: dayOf(record.allotmentDate ?? record.allotmentDateFromEvents),
    listingDate: dayOf(record.listingDate),
    lotSize: numberText(record.lotSize),
    minPrice: numberText(record.minPrice),
    maxPrice: numberText(record.maxPrice),
    faceValue: numberText(record.faceValue),
    minBidQuantity: numberText(record.minBidQuantity),
    subType: boardOf(record.subType) === 'SME' ? 'SME' : 'MainBoard',
    isin: record.isin ?? '',
    exchange: exchangeChoice(record.exchange),
    totalIssueSize_Shares: numberText(record.totalIssueSize_Shares ?? record.totalIssueSize),
    totalIssueSize_Amount: numberText(record.totalIssueSize_Amount),
    objectives: record.objectives ?? '',
    aboutCompany: record.aboutCompany ?? '',
    isApplicableForSHA: record.isApplicableForSHA,
    isApplicableForEMP: record.isApplicableForEMP,
    doc_DRHF_File: record.doc_DRHF ?? '',
    doc_RHP_File: record.doc_RHP ?? '',
    doc_Anchor_Investor_List: record.doc_Anchor ?? '',
  };
}

/** "biddingStartDate" → "bidding Start Date": the field name as the missing-field message writes it. */
export function spacedName(field: string): string {
  return field.replace(/([A-Z])/g, ' $1');
}

const NUMBER = /^\d+(\.\d+)?$/;
const WEB_ADDRESS = /^https?:\/\/[^\s/?#]+\S*$/i;
// An inline picture cannot run anything inside an <img>, unlike a javascript: or data:text address.
const INLINE_PICTURE = /^data:image\/(png|jpeg|gif|webp|svg\+xml);base64,[A-Za-z0-9+/=]+$/;
const SYMBOL = /^[A-Z0-9][A-Z0-9&._-]{0,29}$/;

function longest(field: IpoTextField): number {
  if (field === 'logoUrl') return LOGO;
  if (field === 'objectives' || field === 'aboutCompany') return LONG_TEXT;
  if (field.startsWith('doc_')) return ADDRESS;
  return SHORT_TEXT;
}

/** The first thing wrong with the form, as the message to show, or null when it may be saved. */
export function checkIpoForm(form: IpoForm): string | null {
  const value = (field: IpoTextField) => form[field].trim();
  for (const field of required) {
    if (!value(field)) return `Required field is missing: ${spacedName(field)}`;
  }
  for (const field of [...requiredNumbers, ...optionalNumbers]) {
    const t = value(field);
    if (t && !NUMBER.test(t)) return `Invalid number: ${field}`;
  }
  for (const field of Object.keys(fieldLabels) as IpoTextField[]) {
    const limit = longest(field);
    if (value(field).length > limit) return `${fieldLabels[field]} is too long (at most ${String(limit)} characters).`;
  }
  if (!SYMBOL.test(value('symbol').toUpperCase())) return 'Symbol Name may hold only letters, digits and & . _ - (at most 30).';
  if (!isValidIsin(value('isin'))) return 'ISIN Number must be 12 characters with a valid check digit.';
  const logo = value('logoUrl');
  if (!WEB_ADDRESS.test(logo) && !INLINE_PICTURE.test(logo)) return 'Image URL must be an http or https address.';
  for (const field of documents) {
    const t = value(field);
    if (t && !WEB_ADDRESS.test(t)) return `${fieldLabels[field]} must be an http or https address.`;
  }

  const lot = Number(value('lotSize'));
  const minPrice = Number(value('minPrice'));
  const maxPrice = Number(value('maxPrice'));
  const minQty = Number(value('minBidQuantity'));
  if (!Number.isInteger(lot) || lot < 1) return 'Lot Size must be a whole number of at least 1.';
  if (minPrice <= 0) return 'Min Price must be above 0.';
  if (maxPrice < minPrice) return 'Max Price must not be below Min Price.';
  if (!Number.isInteger(minQty) || minQty < lot || minQty % lot !== 0) return 'Min Bid Quantity must be a whole number of lots.';
  if (lot > BIGGEST_LOT_OR_PRICE) return 'Lot Size is too large.';
  if (maxPrice > BIGGEST_LOT_OR_PRICE) return 'Max Price is too large.';
  for (const field of [...requiredNumbers, ...optionalNumbers]) {
    const t = value(field);
    if (t && Number(t) > BIGGEST) return `${fieldLabels[field]} is too large.`;
  }
  const shares = value('totalIssueSize_Shares');
  if (shares && !Number.isInteger(Number(shares))) return 'Total Issue Size (Shares) must be a whole number.';

  const start = value('biddingStartDate');
  const end = value('biddingEndDate');
  const allotment = value('allotmentDate');
  const listing = value('listingDate');
  for (const field of ['biddingStartDate', 'biddingEndDate', 'allotmentDate', 'listingDate'] as const) {
    const t = value(field);
    if (t && dayOf(t) !== t) return `${fieldLabels[field]} must be a date.`;
  }
  // Days written YYYY-MM-DD order as text.
  if (end < start) return 'Bidding End Date must not be before Bidding Start Date.';
  if (allotment && allotment < end) return 'Allotment Date must not be before Bidding End Date.';
  if (listing && listing < (allotment || end)) {
    return allotment ? 'Listing Date must not be before Allotment Date.' : 'Listing Date must not be before Bidding End Date.';
  }
  return null;
}

/**
 * What `ipo.create` and `ipo.update` send. On an update a blank optional field is sent as null, which clears
 * the stored value; members the form does not carry (subscription, GMP, allotment) are left to the service.
 */
export interface IpoWriteBody {
  symbol: string;
  name: string;
  registrar: string;
  isin: string;
  issuer: string;
  issueType: string;
  subType: string;
  exchange: string;
  biddingStartDate: string;
  biddingEndDate: string;
  lotSize: number;
  minPrice: number;
  maxPrice: number;
  faceValue: number;
  minBidQuantity: number;
  isApplicableForSHA: boolean;
  isApplicableForEMP: boolean;
  logoUrl?: string;
  allotmentDate?: string | null;
  listingDate?: string | null;
  objectives?: string | null;
  aboutCompany?: string | null;
  doc_DRHF_File?: string | null;
  doc_RHP_File?: string | null;
  doc_Anchor_Investor_List?: string | null;
  totalIssueSize_Shares?: number | null;
  totalIssueSize_Amount?: number | null;
}

/** The body for a form that passed `checkIpoForm`; `updating` decides whether blanks clear or are left out. */
export function ipoWriteBody(form: IpoForm, updating: boolean): IpoWriteBody {
  const t = (field: IpoTextField) => form[field].trim();
  const body: IpoWriteBody = {
    symbol: t('symbol'),
    name: t('name'),
    registrar: t('registrar'),
    isin: t('isin'),
    issuer: t('issuer'),
    issueType: form.issueType,
    subType: form.subType,
    exchange: form.exchange,
    biddingStartDate: `${t('biddingStartDate')}T09:15:00`,
    biddingEndDate: `${t('biddingEndDate')}T15:30:00`,
    lotSize: Number(t('lotSize')),
    minPrice: Number(t('minPrice')),
    maxPrice: Number(t('maxPrice')),
    faceValue: Number(t('faceValue')),
    minBidQuantity: Number(t('minBidQuantity')),
    isApplicableForSHA: form.isApplicableForSHA,
    isApplicableForEMP: form.isApplicableForEMP,
  };
  if (t('logoUrl')) body.logoUrl = t('logoUrl');
  for (const field of ['allotmentDate', 'listingDate'] as const) {
    if (t(field)) body[field] = `${t(field)}T00:00:00`;
    else if (updating) body[field] = null;
  }
  for (const field of optionalTexts) {
    if (t(field)) body[field] = t(field);
    else if (updating) body[field] = null;
  }
  for (const field of optionalNumbers) {
    if (t(field)) body[field] = Number(t(field));
    else if (updating) body[field] = null;
  }
  return body;
}
