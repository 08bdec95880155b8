// The optional detail document of an IPO (`ipo.getDetail`), read once into typed fields. Lists that are
// missing read as empty, objects that are missing as undefined; numbers of 0 count as not known.
import { child, filledText, isRecord, jsonValue, list, num, present, text, textItems } from '../../core/api';

/** A row of a flat table (reservation breakup, peer comparison): key → cell text ("" when empty). */
export type FlatRow = Readonly<Record<string, string>>;

export interface LabelledValue {
  label: string;
  value: string;
}

export interface ReservationRow {
  label: string;
  percentage: number;
}

export interface ObjectiveEntry {
  objective: string | undefined;
  estimatedAmountCr: number | undefined;
  percentage: number | undefined;
}

export interface CompanyContact {
  registeredOffice: string | undefined;
  phone: string | undefined;
  email: string | undefined;
  website: string | undefined;
  managingDirector: string | undefined;
  yearFounded: string | undefined;
  sector: string | undefined;
}

export interface RegistrarContact {
  name: string | undefined;
  phone: string | undefined;
  email: string | undefined;
  website: string | undefined;
}

export interface IssueSizeFigures {
  /** Rupees crore. */
  totalIssueSize: number | undefined;
  freshIssue: number | undefined;
  offerForSale: number | undefined;
  totalShares: number | undefined;
}

export interface DetailDocument {
  /** Event key (startDate, endDate, …) → date text. */
  schedule: Readonly<Record<string, string>> | undefined;
  issueSize: IssueSizeFigures | undefined;
  strengths: string[];
  risks: string[];
  /** Document addresses as sent (only web addresses become links). */
  drhpLink: string | undefined;
  rhpLink: string | undefined;
  anchorFileLink: string | undefined;
  /** `ipoIssueObjectives`, every entry of the list (unusable ones included). */
  objectives: ObjectiveEntry[];
  valuations: LabelledValue[];
  reservations: ReservationRow[];
  reservationBreakup: FlatRow[];
  shareHolding: { preIssueShares: number | undefined; postIssueShares: number | undefined } | undefined;
  promoters: string[];
  /** `leadManager`, else `leadManagers`. */
  leadManagers: string[];
  peers: FlatRow[];
  companyContact: CompanyContact | undefined;
  registrarContact: RegistrarContact | undefined;
  /** `videoUrl`, else the company contact's. */
  videoUrl: string | undefined;
  aboutCompany: string | undefined;
  /** `logoURL`. */
  logoUrl: string | undefined;
  sourcesFound: string[];
}

const known = (n: number | undefined): number | undefined => (n === 0 ? undefined : n);

/** A field's text, trimmed; numbers read as their text; blank is undefined. */
const knownText = (record: unknown, name: string): string | undefined => filledText(record, name)?.trim() || undefined;

function textMap(value: unknown): Record<string, string> | undefined {
  if (!isRecord(value)) return undefined;
  const out: Record<string, string> = {};
  for (const key of Object.keys(value)) {
    const t = knownText(value, key);
    if (t) out[key] = t;
  }
  return out;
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

/** The object rows of a list, each value as its cell text; other entries are dropped. */
export function flatRows(rows: unknown): FlatRow[] {
  if (!Array.isArray(rows)) return [];
  return rows.filter(isRecord).map((row) => Object.fromEntries(Object.keys(row).map((key) => [key, cellText(row[key])])));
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

/** The known ratios of `companyValuations`, each with its unit ("21.5x", "₹12.4", "18%"). */
export function valuations(companyValuations: unknown): LabelledValue[] {
  const rows: LabelledValue[] = [];
  for (const [key, label, prefix, suffix] of VALUATIONS) {
    // A ratio of 0 is not known; text that is no number ("N/A") is shown as sent.
    const n = num(companyValuations, key);
    const value = n !== undefined ? (n === 0 ? undefined : String(n)) : knownText(companyValuations, key);
    if (value !== undefined) rows.push({ label, value: `${prefix}${value}${suffix}` });
  }
  return rows;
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

/** The known shares of the issue per category in `ipoReservation`, in percent. */
export function reservations(ipoReservation: unknown): ReservationRow[] {
  const rows: ReservationRow[] = [];
  for (const [key, label] of RESERVATIONS) {
    const value = known(num(ipoReservation, key));
    if (value !== undefined) rows.push({ label, percentage: value });
  }
  return rows;
}

function objectiveEntry(entry: unknown): ObjectiveEntry {
  return {
    objective: knownText(entry, 'objective'),
    estimatedAmountCr: num(entry, 'estimatedAmountCr'),
    percentage: num(entry, 'percentage'),
  };
}

function companyContact(details: unknown): CompanyContact | undefined {
  if (!isRecord(details)) return undefined;
  return {
    registeredOffice: knownText(details, 'registeredOffice'),
    phone: knownText(details, 'phone'),
    email: knownText(details, 'email'),
    website: knownText(details, 'website'),
    managingDirector: knownText(details, 'managingDirector'),
    yearFounded: knownText(details, 'yearFounded'),
    sector: knownText(details, 'sector'),
  };
}

function registrarContact(details: unknown): RegistrarContact | undefined {
  if (!isRecord(details)) return undefined;
  return {
    name: knownText(details, 'name'),
    phone: knownText(details, 'phone'),
    email: knownText(details, 'email'),
    website: knownText(details, 'website'),
  };
}

/** The document inside a `getDetail` answer (its `data`), or undefined when the answer carries none. */
export function readDetailDocument(answer: unknown): DetailDocument | undefined {
  const doc = child(answer, 'data');
  if (!doc) return undefined;
  const issueSize = child(doc, 'issueSize');
  const reservation = child(doc, 'ipoReservation');
  const holding = child(doc, 'shareHolding');
  const contact = child(doc, 'companyContactDetails');
  const managers = textItems(present(doc, 'leadManager'));
  return {
    schedule: textMap(present(doc, 'schedule')),
    issueSize: issueSize && {
      totalIssueSize: known(num(issueSize, 'totalIssueSize')),
      freshIssue: known(num(issueSize, 'freshIssue')),
      offerForSale: known(num(issueSize, 'offerForSale')),
      totalShares: known(num(issueSize, 'totalShares')),
    },
    strengths: textItems(jsonValue(present(doc, 'strengths'))),
    risks: textItems(jsonValue(present(doc, 'risks'))),
    drhpLink: knownText(doc, 'drhpLink'),
    rhpLink: knownText(doc, 'rhpLink'),
    anchorFileLink: knownText(doc, 'anchorFileLink'),
    objectives: list(doc, 'ipoIssueObjectives').map(objectiveEntry),
    valuations: valuations(present(doc, 'companyValuations')),
    reservations: reservations(reservation),
    reservationBreakup: flatRows(present(reservation, 'categoryBreakup')),
    shareHolding: holding && {
      preIssueShares: known(num(holding, 'preIssueShares')),
      postIssueShares: known(num(holding, 'postIssueShares')),
    },
    promoters: textItems(present(doc, 'promoters')),
    leadManagers: managers.length ? managers : textItems(present(doc, 'leadManagers')),
    peers: flatRows(present(doc, 'peersComparison')),
    companyContact: companyContact(contact),
    registrarContact: registrarContact(present(doc, 'registrarContactDetails')),
    videoUrl: text(doc, 'videoUrl') ?? text(contact, 'videoUrl'),
    aboutCompany: knownText(doc, 'aboutCompany'),
    logoUrl: knownText(doc, 'logoURL'),
    sourcesFound: textItems(present(doc, 'sourcesFound')),
  };
}
