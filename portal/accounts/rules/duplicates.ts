// Telling whether an account is already kept. The service refuses a second account of one owner with the same
// depository, DP ID and client id ("Data already exists."); the portal asks the same question first, as a
// convenience, so that a form or an import row is stopped before anything is sent.
import { noDpId } from '../model';
import { canonicalDpId } from './form';

export interface DematIdentity {
  type: string;
  dpId: string;
  clientId: string;
}

export const duplicateMessage = 'Data already exists.';
export const duplicateInFileMessage = 'Duplicate within import file';

/** Depository, DP ID ("--" counts as none; the old six-digit NSDL form counts as "IN" + six) and client id. */
export function dematKey({ type, dpId, clientId }: DematIdentity): string {
  const depository = type.trim().toUpperCase();
  const dp = dpId.trim() === noDpId || depository !== 'NSDL' ? '' : canonicalDpId(dpId);
  return [depository, dp, clientId.trim()].join('||');
}

export interface KeyedAccount extends DematIdentity {
  id?: string;
}

/** The keys of existing accounts, leaving out the one being edited. */
export function existingKeys(accounts: readonly KeyedAccount[], exceptId?: string): Set<string> {
  const keys = new Set<string>();
  for (const account of accounts) {
    if (exceptId !== undefined && account.id === exceptId) continue;
    keys.add(dematKey(account));
  }
  return keys;
}

export function isDuplicate(candidate: DematIdentity, accounts: readonly KeyedAccount[], exceptId?: string): boolean {
  return existingKeys(accounts, exceptId).has(dematKey(candidate));
}

/**
 * Whether a new account of this PAN should be its owner's default: only the first account of a PAN is. The
 * service keeps one default per owner and PAN whatever is sent.
 */
export function firstOfPan(pan: string, accounts: readonly { id?: string; pan: string }[], exceptId?: string): boolean {
  const wanted = pan.trim().toUpperCase();
  return !accounts.some((a) => a.id !== exceptId && a.pan.trim().toUpperCase() === wanted);
}
