// Which investor accounts an application form can be made for. A form goes to the bank as it is printed, so
// every field it needs must be there and readable; an account that falls short is listed with the reason.
import type { AccountView } from '../../accounts';

export interface AccountChoice {
  account: AccountView;
  selectable: boolean;
  /** Why it cannot be chosen; empty when it can. */
  reason: string;
}

const panPattern = /^[A-Z]{5}\d{4}[A-Z]$/;
const ifscPattern = /^[A-Z]{4}0[A-Z0-9]{6}$/;
/** What the form's standard font can draw: printable Latin-1 letters, digits and punctuation. */
const printablePattern = /^[\x20-\x7E\xA0-\xFF]*$/;

type Checked = Pick<
  AccountView,
  'userName' | 'panNumber' | 'accountType' | 'dpId' | 'clientId' | 'bankName' | 'bankIFSC' | 'bankAccountNumber' | 'dpVerStatusFlag'
>;

/** The first reason the account cannot go on a form, or '' when it can. */
export function unusableReason(a: Checked): string {
  const bank = [a.bankName, a.bankIFSC, a.bankAccountNumber].map((v) => v.trim());
  if (bank.every((v) => v === '')) return 'No bank details: add them to this account to print a form.';
  if (bank.some((v) => v === '')) return 'Bank details incomplete: bank name, IFSC and account number are all needed.';
  if (!ifscPattern.test(a.bankIFSC.trim().toUpperCase())) return 'The bank IFSC is not valid.';
  if (!panPattern.test(a.panNumber.trim().toUpperCase())) return 'PAN missing or not valid.';
  if (a.clientId.trim() === '') return 'No demat client ID.';
  if (a.accountType === 'NSDL' && (a.dpId.trim() === '' || a.dpId === '--')) return 'NSDL account without a DP ID.';
  if (a.accountType !== 'NSDL' && a.accountType !== 'CDSL') return 'Depository is neither NSDL nor CDSL.';
  if (a.dpVerStatusFlag === 'F') return 'Demat verification failed: fix the account first.';
  if (a.userName.trim() === '') return 'No applicant name.';
  if (!printablePattern.test(a.userName)) return 'The name has letters the printed form cannot show; use the name as in the demat account.';
  return '';
}

export function accountChoices(accounts: readonly AccountView[]): AccountChoice[] {
  return accounts.map((account) => {
    const reason = unusableReason(account);
    return { account, selectable: reason === '', reason };
  });
}

/**
 * A PAN may apply once per IPO: chosen accounts that share a PAN with each other, or with a form already
 * made for the IPO (other than the ones being replaced), are named here.
 */
export function repeatedPans(chosen: readonly Pick<AccountView, 'id' | 'panNumber'>[], existing: readonly { accountId: string; panNumber: string }[]): string[] {
  const chosenIds = new Set(chosen.map((a) => a.id));
  const seen = new Set(existing.filter((r) => !chosenIds.has(r.accountId)).map((r) => r.panNumber.trim().toUpperCase()));
  const repeated: string[] = [];
  for (const a of chosen) {
    const pan = a.panNumber.trim().toUpperCase();
    if (seen.has(pan) && !repeated.includes(pan)) repeated.push(pan);
    seen.add(pan);
  }
  return repeated;
}
