// The page's model: the IPOs a form can be made for, the document kinds, and one row per account and form.
import type { AccountView } from '../../accounts';
import { dateFields, monthsShort } from '../../core/format';
import { boardOf, ipoIdentity, ipoStatus, type IpoRecord } from '../../ipo';
import { amountPaise, categoryOf, quantity, toPaise, type BidTerms, type InvestorCategory } from './bid';

export const documentKinds = ['Application Form', 'Prospectus', 'Allotment Letter', 'Refund Order', 'Other Documents'] as const;
export type DocumentKind = (typeof documentKinds)[number];

/** The kind the portal prints; the others come from the company or its registrar, not from the investor. */
export const printableKind: DocumentKind = 'Application Form';
export const otherKindNote = 'Issued by the company or its registrar; Vellora prepares application forms only.';

export interface IpoChoice {
  key: string;
  name: string;
  symbol: string;
  isin: string;
  lotSize: number;
  /** The upper end of the price band. */
  pricePaise: number;
  /** The lower end, when the issue has a band. */
  minPricePaise: number | undefined;
  board: 'SME' | 'MAIN';
  /** Why no form can be made for it; empty when one can. */
  reason: string;
}

/** The open IPOs of the catalogue; an issue without a price or lot size yet is listed with the reason. */
export function ipoChoices(records: readonly IpoRecord[], now?: number): IpoChoice[] {
  const choices: IpoChoice[] = [];
  const seen = new Set<string>();
  for (const r of records) {
    const key = ipoIdentity(r);
    if (key === undefined || seen.has(key)) continue;
    const board = boardOf(r.subType);
    const status = ipoStatus({ biddingStartDate: r.biddingStartDate, biddingEndDate: r.biddingEndDate, hint: r.status, board, dailyEndTime: r.dailyEndTime }, now);
    if (status !== 'OPEN') continue;
    seen.add(key);
    const pricePaise = toPaise(r.maxPrice ?? r.cutoffPrice ?? r.minPrice) ?? 0;
    const minPricePaise = toPaise(r.minPrice);
    const lotSize = r.lotSize !== undefined && Number.isSafeInteger(r.lotSize) && r.lotSize > 0 ? r.lotSize : 0;
    choices.push({
      key,
      name: r.name?.trim() || r.symbol || key,
      symbol: r.symbol?.trim() ?? '',
      isin: r.isin?.trim() ?? '',
      lotSize,
      pricePaise,
      minPricePaise: minPricePaise !== undefined && minPricePaise < pricePaise ? minPricePaise : undefined,
      board,
      reason: pricePaise === 0 ? 'Price band not announced yet.' : lotSize === 0 ? 'Lot size not announced yet.' : '',
    });
  }
  return choices.sort((a, b) => a.name.localeCompare(b.name));
}

/** One form: one account's application for one IPO, as it will be printed. */
export interface FormRow extends BidTerms {
  id: string;
  ipo: IpoChoice;
  kind: DocumentKind;
  accountId: string;
  userName: string;
  panNumber: string;
  accountType: string;
  dpId: string;
  clientId: string;
  bankName: string;
  bankBranch: string;
  bankIFSC: string;
  bankAccountNumber: string;
  /** The bank's application number; left for the bank to fill in. */
  appId: string;
  createdAt: number;
}

export const rowQuantity = (row: FormRow): number => quantity(row);
export const rowAmount = (row: FormRow): number => amountPaise(row);
export const rowCategory = (row: FormRow): InvestorCategory => categoryOf(rowAmount(row));

let rowCounter = 0;

export function makeRow(ipo: IpoChoice, kind: DocumentKind, account: AccountView, terms: Pick<BidTerms, 'lots' | 'cutOff'>, bankBranch: string, now: number): FormRow {
  rowCounter += 1;
  return {
    id: `form-${String(now)}-${String(rowCounter)}`,
    ipo,
    kind,
    accountId: account.id,
    userName: account.userName.trim(),
    panNumber: account.panNumber.trim().toUpperCase(),
    accountType: account.accountType,
    dpId: account.accountType === 'NSDL' ? account.dpId.trim().toUpperCase() : '',
    clientId: account.clientId.trim().toUpperCase(),
    bankName: account.bankName.trim(),
    bankBranch,
    bankIFSC: account.bankIFSC.trim().toUpperCase(),
    bankAccountNumber: account.bankAccountNumber.trim(),
    appId: '',
    createdAt: now,
    lots: terms.lots,
    lotSize: ipo.lotSize,
    pricePaise: ipo.pricePaise,
    cutOff: terms.cutOff,
  };
}

/**
 * The rows after a new form: each account's earlier form for the same IPO and kind gives way to the new one,
 * since a PAN applies once per IPO; everything else stays as it was.
 */
export function mergeRows(rows: readonly FormRow[], added: readonly FormRow[]): FormRow[] {
  const replaced = new Set(added.map((r) => `${r.ipo.key}|${r.kind}|${r.accountId}`));
  return [...rows.filter((r) => !replaced.has(`${r.ipo.key}|${r.kind}|${r.accountId}`)), ...added];
}

export function rowsFor(rows: readonly FormRow[], ipoKey: string, kind: string): FormRow[] {
  return rows.filter((r) => r.ipo.key === ipoKey && r.kind === kind);
}

/** Case-insensitive part of the user name; a blank search keeps every row. */
export function searchRows(rows: readonly FormRow[], search: string): FormRow[] {
  const needle = search.trim().toLowerCase();
  return needle === '' ? [...rows] : rows.filter((r) => r.userName.toLowerCase().includes(needle));
}

const pad2 = (n: number): string => String(n).padStart(2, '0');

/** "05 Mar 2026, 14:07:09": two-digit day, short month, year, 24-hour time with seconds. */
export function rowTime(instant: number, timeZone?: string): string {
  const f = dateFields(instant, timeZone);
  return `${pad2(f.day)} ${monthsShort[f.month - 1] ?? ''} ${String(f.year)}, ${pad2(f.hour)}:${pad2(f.minute)}:${pad2(f.second)}`;
}

/** A file-name part: letters and digits kept, runs of anything else one underscore. */
export function fileWord(text: string): string {
  return text.replace(/[^A-Za-z0-9]+/g, '_').replace(/^_+|_+$/g, '') || 'form';
}

/** One file per row; the PAN stays out of names that land in a downloads folder. */
export function rowFileName(row: FormRow): string {
  return `${fileWord(row.ipo.symbol || row.ipo.name)}_${fileWord(row.kind)}_${fileWord(row.userName)}_${row.accountId.replace(/\W/g, '')}.pdf`;
}

export function bundleFileName(ipo: IpoChoice, kind: string): string {
  return `${fileWord(ipo.symbol || ipo.name)}_${fileWord(kind)}s.zip`;
}
