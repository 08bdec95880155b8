// The administrator pages' own rules: the users table, and the broadcast a form turns into.
import type { UserSummary } from '../core/api';
import type { BroadcastRequest } from '../profile';

/** A row of the users table; absent values are "". */
export interface UserRow {
  id: string;
  name: string;
  mobile: string;
  email: string;
  role: string;
  createdAt: string;
}

export function userRow(user: UserSummary): UserRow {
  return { ...user, role: user.role || 'User' };
}

/** The users whose name, mobile number or e-mail contains the trimmed search, ignoring letter case. */
export function searchUserRows(rows: readonly UserRow[], search: string): UserRow[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return [...rows];
  return rows.filter((r) => [r.name, r.mobile, r.email].some((field) => field.toLowerCase().includes(needle)));
}

export interface NotificationForm {
  aboutIpo: boolean;
  ipoId: string;
  title: string;
  message: string;
}

/** The broadcast the form sends; `dryRun` only counts who it would reach. */
export function broadcastFrom(form: NotificationForm, dryRun: boolean): BroadcastRequest {
  const title = form.title.trim();
  const message = form.message.trim();
  const request: BroadcastRequest = {
    notificationType: form.aboutIpo ? 'IPO' : 'CUSTOM',
    title,
    message: message || title,
    channel: 'PUSH',
    broadcastReason: form.aboutIpo ? 'IPO related notification' : 'Broadcast by admin',
    dryRun,
    filter: { sendToAll: true, onlyWithActiveDevices: true },
  };
  if (form.aboutIpo && form.ipoId) request.ipoId = form.ipoId;
  return request;
}
