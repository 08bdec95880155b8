// `users.fetchAll`, which the administrators' user filter needs; the other user operations belong to the profile feature.
import { callService, plugOperations } from './client';
import { filledText, isRecord, list, text } from './read';

/** A registered user as the screens use it; texts the service left out are empty. */
export interface UserSummary {
  id: string;
  mobile: string;
  /** `name`, else `fullName`. */
  name: string;
  email: string;
  role: string;
  createdAt: string;
}

declare module './client' {
  interface UsersOperations {
    /** GET `Users`: the registered users (administrators only; others get 403 from the service). */
    fetchAll(): Promise<UserSummary[]>;
  }
}

/** One user of the list; an entry without an id is no user anyone can pick. */
export function readUser(raw: unknown): UserSummary | undefined {
  const id = text(raw, 'id');
  if (id === undefined) return undefined;
  return {
    id,
    mobile: text(raw, 'mobile') ?? '',
    name: filledText(raw, 'name', 'fullName') ?? '',
    email: text(raw, 'email') ?? '',
    role: text(raw, 'role') ?? '',
    createdAt: text(raw, 'createdAt') ?? '',
  };
}

function userEntries(answer: unknown): unknown[] {
  if (Array.isArray(answer)) return answer;
  if (!isRecord(answer)) return [];
  if (answer.success === true) {
    const { data } = answer;
    if (isRecord(data) && Array.isArray(data.users)) return data.users;
    if (Array.isArray(data)) return data;
  }
  return list(answer, 'users');
}

/** The list under `data.users` or `data` (both only with `success` true), else `users`, else a bare list. */
export function extractUserList(answer: unknown): UserSummary[] {
  return userEntries(answer)
    .map(readUser)
    .filter((user): user is UserSummary => user !== undefined);
}

plugOperations('users', {
  fetchAll: () =>
    callService({ name: 'Users.fetchAll', path: 'Users', failureLog: 'Error fetching users:', pick: extractUserList }),
});
