// Saving one account: the duplicate check against the owner's accounts (a convenience: the service is the judge),
// the default flag for the first account of a PAN, and the create or update call.
import { api, logger, readToken } from '../../core/api';
import type { AccountWriteBody } from '../api';
import type { AccountView } from '../model';
import { duplicateMessage, firstOfPan, isDuplicate } from '../rules/duplicates';
import { type AccountFormValues, writeFields } from '../rules/form';

const log = logger('');

export const texts = {
  login: 'Please login to continue',
  added: 'Account added successfully!',
  updated: 'Account updated successfully!',
  addFailed: 'Failed to add account',
  updateFailed: 'Failed to update account',
  addError: 'Unable to add account. Please check your details and try again.',
  updateError: 'Unable to update account. Please check your details and try again.',
  noAccount: 'Unable to find account. Please try again from the accounts list.',
} as const;

export class SaveRefused extends Error {}

/** The most accounts one request lists. */
const ownerPageSize = 2000;

export interface OwnerAccounts {
  accounts: AccountView[] | undefined;
  /** Every account of the owner is in the list. */
  complete: boolean;
}

/**
 * The owner's accounts (up to 2,000), or undefined when they cannot be read: the check then does not block. Without
 * a known owner nothing is read: an administrator's unscoped list would be every user's accounts.
 */
export async function ownerAccounts(owner: string | null | undefined): Promise<OwnerAccounts> {
  if (!owner) return { accounts: undefined, complete: false };
  try {
    const page = await api.accounts.getAll(1, ownerPageSize, owner);
    return { accounts: page.accounts, complete: page.count === undefined || page.count <= page.received };
  } catch (error) {
    log.error('Error fetching existing accounts for duplicate validation:', error);
    return { accounts: undefined, complete: false };
  }
}

export function checkDuplicate(values: AccountFormValues, existing: readonly AccountView[] | undefined, exceptId?: string): void {
  if (!existing) return;
  const candidate = { type: values.type, dpId: values.type === 'NSDL' ? values.dpId : '', clientId: values.clientId };
  const kept = existing.map((a) => ({ id: a.id, type: a.accountType, dpId: a.dpId, clientId: a.clientId }));
  if (isDuplicate(candidate, kept, exceptId)) throw new SaveRefused(duplicateMessage);
}

export function writeBody(values: AccountFormValues, isDefault: boolean | undefined, userId: string | undefined): AccountWriteBody {
  const body: AccountWriteBody = { ...writeFields(values) };
  if (isDefault !== undefined) body.isDefault = isDefault;
  if (userId) body.userId = userId;
  return body;
}

/**
 * The default flag of a new account: true only for the first account of a PAN, and only when the owner's whole
 * list was read; otherwise left out, and the service applies the same rule with everything it keeps.
 */
function newAccountDefault(pan: string, existing: AccountView[] | undefined, complete: boolean, exceptId?: string): true | undefined {
  if (!existing || !complete) return undefined;
  return firstOfPan(pan, existing.map((a) => ({ id: a.id, pan: a.panNumber })), exceptId) ? true : undefined;
}

/** Adds the account; throws with the text for the error box. */
export async function addAccount(values: AccountFormValues, owner: string | null, admin: boolean): Promise<void> {
  if (!readToken()) throw new SaveRefused(texts.login);
  const { accounts: existing, complete } = await ownerAccounts(owner);
  checkDuplicate(values, existing);
  const isDefault = newAccountDefault(values.panNumber, existing, complete);
  const answer = await api.accounts.create(writeBody(values, isDefault, admin && owner ? owner : undefined));
  if (!answer.success) throw new SaveRefused(answer.errors || texts.addFailed);
}

/**
 * Updates the account. The depository changes with the update itself; when the service answers with another
 * depository than the one chosen, the save is reported as failed (the account is never deleted and re-created).
 */
export async function updateAccount(values: AccountFormValues, account: AccountView, admin: boolean, ownId: string | null): Promise<void> {
  const owner = admin ? account.userId : undefined;
  const { accounts: existing, complete } = await ownerAccounts(owner ?? (admin ? null : ownId));
  checkDuplicate(values, existing, account.id);
  // An unchanged PAN keeps its default as it is; a new PAN is the default only as its first account.
  const panChanged = values.panNumber.trim().toUpperCase() !== account.panNumber.trim().toUpperCase();
  const isDefault = panChanged ? newAccountDefault(values.panNumber, existing, complete, account.id) : account.isDefault;
  const answer = await api.accounts.update(account.id, writeBody(values, isDefault, owner ?? undefined));
  if (!answer.success) throw new SaveRefused(answer.errors || texts.updateFailed);
  if (answer.storedType && answer.storedType !== values.type) {
    throw new SaveRefused(`The account was not changed to ${values.type}: the service still holds it as ${answer.storedType}. Please try again.`);
  }
}
