import { useEffect, useState } from 'react';
import { api, logger, text } from '../../core/api';
import type { KnownUser } from './FilterBar';

const log = logger('');

/** The registered users by id, for the filter's wording (administrators only; a failure is only logged). */
export function useKnownUsers(admin: boolean, failureLog: string): ReadonlyMap<string, KnownUser> {
  const [users, setUsers] = useState<ReadonlyMap<string, KnownUser>>(new Map());
  useEffect(() => {
    if (!admin) return undefined;
    let current = true;
    api.users.fetchAll().then(
      (list) => {
        if (!current) return;
        const map = new Map<string, KnownUser>();
        for (const u of list) {
          const id = text(u, 'id');
          if (id) map.set(id, { mobile: text(u, 'mobile') ?? '', name: text(u, 'name') ?? text(u, 'fullName') ?? '' });
        }
        setUsers(map);
      },
      (error: unknown) => log.error(failureLog, error),
    );
    return () => {
      current = false;
    };
  }, [admin, failureLog]);
  return users;
}
