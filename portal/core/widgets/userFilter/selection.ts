// The administrators' user filter: whose data the accounts, bids, apply and allotment pages show.
import { localKeys, readLocal, writeLocal } from '../../api';

export const userFilterKey = localKeys.adminUserFilter;
export const allUsersValue = '__all__';

/** A user id, or null for all users. */
export type UserSelection = string | null;

/**
 * The selection a page starts with. Administrators: "__all__" stored → all users; an id stored → that
 * id; nothing stored → themselves. Everyone else always sees their own data, whatever is stored.
 */
export function initialUserSelection(stored: string | null, admin: boolean, currentUserId: string | undefined): UserSelection {
  const own = currentUserId ?? null;
  if (!admin) return own;
  if (stored === allUsersValue) return null;
  if (stored) return stored;
  return own;
}

export function readUserSelection(admin: boolean, currentUserId: string | undefined): UserSelection {
  // A non-administrator never reads the stored filter.
  return initialUserSelection(admin ? readLocal(userFilterKey) : null, admin, currentUserId);
}

export function storeUserSelection(selection: UserSelection): void {
  writeLocal(userFilterKey, selection ?? allUsersValue);
}

export interface UserOption {
  id: string;
  mobile: string;
  name: string;
}

/** Users whose mobile number or name contains the search text, ignoring letter case. */
export function searchUsers(users: readonly UserOption[], search: string): UserOption[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return [...users];
  return users.filter((u) => u.mobile.toLowerCase().includes(needle) || u.name.toLowerCase().includes(needle));
}
