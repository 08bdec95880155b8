// `users.fetchAll`, which the administrators' user filter needs; the other user operations belong to the profile feature.
import { callService, plugOperations } from './client';

/** A user as the service lists it; any field may be missing or null. */
export interface UserSummary {
  id?: string | number | null;
  mobile?: string | null;
  name?: string | null;
  fullName?: string | null;
  email?: string | null;
  role?: string | null;
  createdAt?: string | null;
}

declare module './client' {
  interface UsersOperations {
    /** GET `Users`: the registered users (administrators only; others get 403 from the service). */
    fetchAll(): Promise<UserSummary[]>;
  }
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/** The list under `data.users` or `data` (both only with `success` true), else `users`, else a bare list. */
export function extractUserList(answer: unknown): UserSummary[] {
  if (Array.isArray(answer)) return answer as UserSummary[];
  if (!isRecord(answer)) return [];
  if (answer.success === true) {
    const { data } = answer;
    if (isRecord(data) && Array.isArray(data.users)) return data.users as UserSummary[];
    if (Array.isArray(data)) return data as UserSummary[];
  }
  if (Array.isArray(answer.users)) return answer.users as UserSummary[];
  return [];
}

plugOperations('users', {
  fetchAll: () =>
    callService({ name: 'Users.fetchAll', path: 'Users', failureLog: 'Error fetching users:', pick: extractUserList }),
});
