// Which column holds which account field, by its heading (trimmed, lower-cased).
import { type SheetCell, cellText } from './sheet';

export type ImportField =
  | 'userName'
  | 'type'
  | 'pan'
  | 'dp'
  | 'upi'
  | 'clientId'
  | 'bankName'
  | 'bankAccountNumber'
  | 'bankIFSC'
  | 'nickname';

export const headingTable: Readonly<Record<ImportField, readonly string[]>> = {
  userName: ['user name', 'username', 'name', 'full name', 'applicant name'],
  type: ['type', 'account type', 'depository type'],
  pan: ['pan number', 'pan', 'pan no'],
  dp: ['dp ip', 'dp id', 'dpid', 'dp'],
  upi: ['upi', 'upi id'],
  clientId: ['client id', 'clientid', 'client'],
  bankName: ['bank name', 'bank'],
  bankAccountNumber: ['bank account number', 'bank ac no', 'account number', 'ac no'],
  bankIFSC: ['bank ifsc', 'ifsc', 'ifsc code'],
  nickname: ['nickname', 'nick name'],
};

const fieldByHeading = new Map<string, ImportField>(
  (Object.entries(headingTable) as [ImportField, readonly string[]][]).flatMap(([field, names]) => names.map((n) => [n, field] as const)),
);

/** The field a heading stands for, if any (a leading byte-order mark or quotes do not count). */
export function fieldOfHeading(heading: string): ImportField | undefined {
  return fieldByHeading.get(heading.replace(/^\uFEFF/, '').trim().toLowerCase());
}

/** Column index of each field; when two columns map to one field, the one further right wins. */
export function columnMap(headings: readonly string[]): Partial<Record<ImportField, number>> {
  const map: Partial<Record<ImportField, number>> = {};
  headings.forEach((heading, index) => {
    const field = fieldOfHeading(heading);
    if (field) map[field] = index;
  });
  return map;
}

export type FoundFields = Partial<Record<ImportField, string>>;

/** The row's values of the fields whose columns exist, each as trimmed text (a missing cell is empty text). */
export function readFields(cells: readonly SheetCell[], columns: Partial<Record<ImportField, number>>): FoundFields {
  const out: FoundFields = {};
  for (const [field, index] of Object.entries(columns) as [ImportField, number][]) out[field] = cellText(cells[index]);
  return out;
}
