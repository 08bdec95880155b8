// How the administrator's user filter names its choice: "All Users", "My Accounts", or the user's mobile and name.
import { useEffect, useState } from 'react';
import { api, logger, type UserSummary } from '../core/api';

const log = logger('');

export function filterName(selection: string | null, ownId: string | null, users: readonly UserSummary[]): string {
  if (selection === null) return 'All Users';
  if (selection === ownId) return 'My Accounts';
  const user = users.find((u) => u.id === selection);
  if (!user) return 'Selected User';
  return [user.mobile, user.name].filter(Boolean).join(' ') || 'Selected User';
}

/** The registered users, loaded once for administrators (a failure is only logged). */
export function useUserList(admin: boolean): UserSummary[] {
  const [users, setUsers] = useState<UserSummary[]>([]);
  useEffect(() => {
    if (!admin) return undefined;
    let current = true;
    api.users.fetchAll().then(
      (list) => {
        if (current) setUsers(list);
      },
      (error: unknown) => log.error('Error fetching users:', error),
    );
    return () => {
      current = false;
    };
  }, [admin]);
  return users;
}
