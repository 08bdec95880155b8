// How the administrator's user filter names its choice: "All Users", "My Accounts", or the mobile with the name in parentheses.
import { useEffect, useState } from 'react';
import { api, logger, type UserSummary } from '../core/api';

const log = logger('');

export function filterName(selection: string | null, ownId: string | null, users: readonly UserSummary[]): string {
  if (selection === null) return 'All Users';
  if (selection === ownId) return 'My Accounts';
  const user = users.find((u) => u.id === selection);
  if (!user) return 'Selected User';
  if (user.name) return user.mobile ? `${user.mobile} (${user.name})` : user.name;
  return user.mobile || 'Selected User';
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
