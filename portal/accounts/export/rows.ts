// One export row per account, in the column order and widths of the accounts workbook. Masking follows
// confidential mode at the moment of export, so a masked screen never turns into an unmasked file.
import type { FieldType } from '../../core/widgets';
import { type AccountView, noDpId } from '../model';

export const exportColumns: readonly { heading: string; width: number }[] = [
  { heading: 'User Name', width: 20 },
  { heading: 'Type', width: 10 },
  { heading: 'PAN Number', width: 15 },
  { heading: 'DP ID', width: 15 },
  { heading: 'UPI', width: 25 },
  { heading: 'Client ID', width: 18 },
  { heading: 'Nickname', width: 20 },
  { heading: 'Tags', width: 20 },
  { heading: 'Bank Name', width: 20 },
  { heading: 'Bank Account Number', width: 20 },
  { heading: 'Bank IFSC', width: 15 },
  { heading: 'Is Default', width: 10 },
  { heading: 'PAN Verified', width: 12 },
  { heading: 'UPI Verified', width: 12 },
  { heading: 'Created At', width: 15 },
  { heading: 'Updated At', width: 15 },
];

export interface ExportMasking {
  /** The text as confidential mode wants it written now. */
  mask: (type: FieldType, text: string) => string;
  /** Whether account data (demat and bank account numbers) is masked. */
  maskAccounts: boolean;
}

/** All but the last four digits starred. */
export function maskBankAccount(number: string): string {
  const chars = Array.from(number);
  return chars.length <= 4 ? number : '*'.repeat(chars.length - 4) + chars.slice(-4).join('');
}

const yesNo = (flag: boolean): string => (flag ? 'Yes' : 'No');

/** The date part in the web view's locale; empty when absent or not a date. */
export function exportDate(iso: string, toText: (date: Date) => string = (d) => d.toLocaleDateString()): string {
  if (!iso) return '';
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? '' : toText(date);
}

export function exportRow(a: AccountView, { mask, maskAccounts }: ExportMasking, dateText?: (date: Date) => string): string[] {
  const dp = a.dpId && a.dpId !== noDpId ? mask('demat', a.dpId) : a.dpId;
  return [
    mask('name', a.userName),
    a.accountType,
    mask('pan', a.panNumber),
    dp,
    mask('upi', a.upiId),
    mask('demat', a.clientId),
    a.nickname,
    a.tags,
    a.bankName,
    maskAccounts ? maskBankAccount(a.bankAccountNumber) : a.bankAccountNumber,
    a.bankIFSC,
    yesNo(a.isDefault),
    yesNo(a.isPANVerified),
    yesNo(a.isUPIVerified),
    exportDate(a.createdAt, dateText),
    exportDate(a.updatedAt, dateText),
  ];
}

/** "Vellora_Accounts_2026-08-12.xlsx" (the date in UTC). */
export function exportFileName(now: Date = new Date()): string {
  return `Vellora_Accounts_${now.toISOString().slice(0, 10)}.xlsx`;
}
