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

/**
 * The owner's accounts (up to 2,000), or undefined when they cannot be read: the check then does not block. Without
 * a known owner nothing is read: an administrator's unscoped list would be every user's accounts.
 */
export async function ownerAccounts(owner: string | null | undefined): Promise<AccountView[] | undefined> {
  if (!owner) return undefined;
  try {
    return (await api.accounts.getAll(1, 2000, owner)).accounts;
  } catch (error) {
    log.error('Error fetching existing accounts for duplicate validation:', error);
    return undefined;
  }
}

export function checkDuplicate(values: AccountFormValues, existing: readonly AccountView[] | undefined, exceptId?: string): void {
  if (!existing) return;
  const candidate = { type: values.type, dpId: values.type === 'NSDL' ? values.dpId : '', clientId: values.clientId };
  const kept = existing.map((a) => ({ id: a.id, type: a.accountType, dpId: a.dpId, clientId: a.clientId }));
  if (isDuplicate(candidate, kept, exceptId)) throw new SaveRefused(duplicateMessage);
}

export function writeBody(values: AccountFormValues, isDefault: boolean, userId: string | undefined): AccountWriteBody {
  const body: AccountWriteBody = { ...writeFields(values), isDefault };
  if (userId) body.userId = userId;
  return body;
}

/** Adds the account; throws with the text for the error box. */
export async function addAccount(values: AccountFormValues, owner: string | null, admin: boolean): Promise<void> {
  if (!readToken()) throw new SaveRefused(texts.login);
  const existing = await ownerAccounts(owner);
  checkDuplicate(values, existing);
  const isDefault = existing ? firstOfPan(values.panNumber, existing.map((a) => ({ id: a.id, pan: a.panNumber }))) : false;
  const answer = await api.accounts.create(writeBody(values, isDefault, admin && owner ? owner : undefined));
  if (!answer.success) throw new SaveRefused(answer.errors || texts.addFailed);
}

/**
 * Updates the account. The depository changes with the update itself; when the service answers with another
 * depository than the one chosen, the save is reported as failed (the account is never deleted and re-created).
 */
export async function updateAccount(values: AccountFormValues, account: AccountView, admin: boolean, ownId: string | null): Promise<void> {
  const owner = admin ? account.userId : undefined;
  const existing = await ownerAccounts(owner ?? (admin ? null : ownId));
  checkDuplicate(values, existing, account.id);
  const panChanged = values.panNumber.trim().toUpperCase() !== account.panNumber.trim().toUpperCase();
  const isDefault =
    !panChanged ? account.isDefault : existing ? firstOfPan(values.panNumber, existing.map((a) => ({ id: a.id, pan: a.panNumber })), account.id) : false;
  const answer = await api.accounts.update(account.id, writeBody(values, isDefault, owner ?? undefined));
  if (!answer.success) throw new SaveRefused(answer.errors || texts.updateFailed);
  if (answer.storedType && answer.storedType !== values.type) {
    throw new SaveRefused(`The account was not changed to ${values.type}: the service still holds it as ${answer.storedType}. Please try again.`);
  }
}
