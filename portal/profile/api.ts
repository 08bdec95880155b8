// The `users` operations of the profile pages and the `notifications` namespace. Every answer is turned into a
// typed model here; the pages never see the service's loose shapes.
import {
  asRecord,
  bool,
  callService,
  child,
  envelopeData,
  filledText,
  isRecord,
  list,
  num,
  plugOperations,
  text,
  type Loose,
} from '../core/api';

/** A user as one record (the profile's own user, or someone an administrator looks up). */
export interface UserDetails {
  id: string | null;
  mobile: string;
  name: string;
  email: string;
  role: string;
  createdAt: string | null;
}

/** The signed-in user's profile. `dob` is the service's date-time text, or null. */
export interface Profile {
  name: string;
  email: string;
  isEmailVerified: boolean;
  dob: string | null;
}

/** What `users.updateProfile` sends: blanks as "", the date of birth at 00:00 UTC or null. */
export interface ProfileUpdate {
  name: string;
  email: string;
  dob: string | null;
}

export interface AppNotification {
  id: string | null;
  title: string;
  message: string;
  type: string | null;
  isRead: boolean;
  createdAt: string | null;
  updatedAt: string | null;
  logoUrl: string | null;
  data: Loose | null;
}

export interface NotificationPage {
  notifications: AppNotification[];
  count: number;
  pageNumber: number;
  pageSize: number;
  totalPages: number;
  hasNextPage: boolean;
  hasPreviousPage: boolean;
  unreadCount: number;
}

export interface BroadcastFilter {
  sendToAll: boolean;
  onlyWithActiveDevices: boolean;
  userIds?: number[];
}

export interface BroadcastRequest {
  notificationType: string;
  title: string;
  message?: string;
  channel?: string;
  dryRun?: boolean;
  filter?: BroadcastFilter;
  callToAction?: string;
  ipoId?: string | number;
  broadcastReason?: string;
}

/** The service's word on a send or broadcast. */
export interface SendResult {
  message: string;
  /** How many users it reached (or would reach, on a dry run), when the service says. */
  recipients: number | null;
  dryRun: boolean;
}

declare module '../core/api/client' {
  interface UsersOperations {
    getById(id: string | number): Promise<UserDetails>;
    getProfile(): Promise<Profile>;
    updateProfile(profile: ProfileUpdate): Promise<void>;
    verifyEmail(code: string): Promise<void>;
    updateName(name: string): Promise<UserDetails>;
    deleteAccount(id: string | number, permanent?: boolean, reason?: string): Promise<void>;
  }
  interface NotificationsOperations {
    getNotifications(pageNumber?: number, pageSize?: number, isRead?: boolean): Promise<NotificationPage>;
    getUnreadNotificationsCount(): Promise<number>;
    markNotificationAsRead(id: string | number): Promise<void>;
    markAllNotificationsAsRead(): Promise<void>;
    sendNotification(title: string, body: string, deviceToken?: string, data?: Loose): Promise<SendResult>;
    broadcastNotification(request: BroadcastRequest): Promise<SendResult>;
    registerDeviceToken(registration: Loose): Promise<SendResult>;
  }
}

// ---- users ---------------------------------------------------------------------------------------------

export function readUser(record: unknown): UserDetails {
  return {
    id: text(record, 'id') ?? null,
    mobile: text(record, 'mobile', 'mobileNumber') ?? '',
    name: filledText(record, 'name', 'fullName') ?? '',
    email: text(record, 'email') ?? '',
    role: filledText(record, 'role') ?? 'User',
    createdAt: text(record, 'createdAt') ?? null,
  };
}

/** The profile fields sit at the top of the answer; `fullName` wins over `name` when present. */
export function readProfile(answer: unknown): Profile {
  return {
    name: text(answer, 'fullName') ?? text(answer, 'name') ?? '',
    email: text(answer, 'email') ?? '',
    isEmailVerified: bool(answer, 'isEmailVerified') ?? false,
    dob: filledText(answer, 'dob') ?? null,
  };
}

const userPath = (id: string | number) => `Users/${encodeURIComponent(String(id))}`;

plugOperations('users', {
  getById: (id) =>
    callService({
      name: 'Users.getById',
      path: userPath(id),
      failureLog: 'Error fetching user:',
      pick: (answer) => readUser(envelopeData(answer)),
    }),
  getProfile: () =>
    callService({ name: 'Users.getProfile', path: 'Users/me/profile', failureLog: 'Error fetching profile:', pick: readProfile }),
  updateProfile: (profile) =>
    callService({
      name: 'Users.updateProfile',
      method: 'PUT',
      path: 'Users/me/profile',
      body: { name: profile.name, email: profile.email, dob: profile.dob },
      errorMode: 'full',
      failureLog: 'Error updating profile:',
      ignoreBody: true,
    }),
  verifyEmail: (code) =>
    callService({
      name: 'Users.verifyEmail',
      method: 'POST',
      path: 'Users/verify-email',
      body: { code },
      errorMode: 'full',
      failureLog: 'Error verifying email:',
      ignoreBody: true,
    }),
  updateName: (name) =>
    callService({
      name: 'Users.updateName',
      method: 'PUT',
      path: 'Users/me/name',
      body: { name },
      errorMode: 'full',
      failureLog: 'Error updating name:',
      pick: (answer) => readUser(envelopeData(answer)),
    }),
  deleteAccount: (id, permanent = false, reason = '') =>
    callService({
      name: 'Users.deleteAccount',
      method: 'DELETE',
      path: userPath(id),
      body: { permanent, deleteReason: reason },
      errorMode: 'full',
      failureLog: 'Error deleting account:',
      ignoreBody: true,
    }),
});

// ---- notifications -------------------------------------------------------------------------------------

function firstPresent(record: Loose, names: readonly string[]): unknown {
  for (const name of names) {
    if (record[name] !== undefined && record[name] !== null) return record[name];
  }
  return undefined;
}

/** One notification with the service's alternative spellings folded in; null for an empty entry. */
export function readNotification(entry: unknown): AppNotification | null {
  if (!isRecord(entry) || Object.keys(entry).length === 0) return null;
  const read = firstPresent(entry, ['isRead', 'read', 'wasRead']);
  const data = entry.data;
  return {
    id: text(entry, 'id') ?? null,
    title: text(entry, 'title') ?? '',
    message: text(entry, 'message', 'body') ?? '',
    type: text(entry, 'type', 'notificationType') ?? null,
    isRead: read === true || read === 'true' || read === 1 || read === '1',
    createdAt: text(entry, 'createdAt', 'created_at', 'sentAt') ?? null,
    updatedAt: text(entry, 'updatedAt', 'updated_at', 'readAt') ?? null,
    logoUrl: text(entry, 'logoUrl') ?? null,
    data: isRecord(data) ? data : null,
  };
}

/** A page of notifications from any of the answer's shapes (under `data`, at the top, or a bare list). */
export function readNotificationPage(answer: unknown): NotificationPage {
  const entries = (items: unknown[]) => items.map(readNotification).filter((n): n is AppNotification => n !== null);
  if (Array.isArray(answer)) {
    const notifications = entries(answer);
    return { ...emptyPage, notifications, count: notifications.length };
  }
  const data = child(answer, 'data');
  const source = data && Array.isArray(data.notifications) ? data : Array.isArray(asRecord(answer).notifications) ? asRecord(answer) : null;
  if (!source) return { ...emptyPage };
  const notifications = entries(list(source, 'notifications'));
  return {
    notifications,
    count: num(source, 'count') ?? num(source, 'totalCount') ?? notifications.length,
    pageNumber: num(source, 'pageNumber') ?? 1,
    pageSize: num(source, 'pageSize') ?? 20,
    totalPages: num(source, 'totalPages') ?? 0,
    hasNextPage: bool(source, 'hasNextPage') ?? false,
    hasPreviousPage: bool(source, 'hasPreviousPage') ?? false,
    unreadCount: num(source, 'unreadCount') ?? 0,
  };
}

const emptyPage: NotificationPage = {
  notifications: [],
  count: 0,
  pageNumber: 1,
  pageSize: 20,
  totalPages: 0,
  hasNextPage: false,
  hasPreviousPage: false,
  unreadCount: 0,
};

/** The unread count: a number, or `unreadCount` as a number or decimal text, inside `data` when present. */
export function readUnreadCount(answer: unknown): number {
  const body = isRecord(answer) && answer.data !== undefined && answer.data !== null ? answer.data : answer;
  if (typeof body === 'number') return Number.isFinite(body) ? body : 0;
  if (!isRecord(body)) return 0;
  const value = body.unreadCount;
  if (typeof value === 'number') return Number.isFinite(value) ? value : 0;
  if (typeof value === 'string' && /^\s*\d+\s*$/.test(value)) return parseInt(value, 10);
  return 0;
}

export function readSendResult(answer: unknown): SendResult {
  const data = child(answer, 'data');
  return {
    message: text(answer, 'message') ?? '',
    recipients: num(data, 'recipients') ?? null,
    dryRun: bool(data, 'dryRun') ?? false,
  };
}

/**
 * A failed broadcast: the body as text; when it is JSON, its `message`, else its `errors`, else the whole text.
 * An empty body keeps the status text.
 */
export async function broadcastErrorText(response: Response, fallback: string): Promise<string> {
  let body = '';
  try {
    body = await response.text();
  } catch {
    return fallback;
  }
  if (!body.trim()) return fallback;
  try {
    const parsed: unknown = JSON.parse(body);
    const message = filledText(parsed, 'message');
    if (message) return message;
    const errors = isRecord(parsed) ? parsed.errors : undefined;
    if (Array.isArray(errors) && errors.length) return errors.map(String).join(', ');
    if (typeof errors === 'string' && errors) return errors;
    if (isRecord(errors)) {
      const first = Object.values(errors)[0];
      if (first !== undefined) return Array.isArray(first) ? first.map(String).join(', ') : String(first);
    }
    return body;
  } catch {
    return body;
  }
}

/** The broadcast body with the defaults filled in; optional fields only when given. */
export function broadcastBody(request: BroadcastRequest): Loose {
  const body: Loose = {
    notificationType: request.notificationType,
    title: request.title,
    message: request.message || request.title,
    channel: request.channel ?? 'PUSH',
    dryRun: request.dryRun ?? false,
    filter: request.filter ?? { sendToAll: true, onlyWithActiveDevices: true },
  };
  if (request.callToAction !== undefined) body.callToAction = request.callToAction;
  if (request.ipoId !== undefined && request.ipoId !== '') body.ipoId = request.ipoId;
  if (request.broadcastReason !== undefined) body.broadcastReason = request.broadcastReason;
  return body;
}

const emptySend = (): SendResult => ({ message: '', recipients: null, dryRun: false });
const failed = 'Request failed:';

plugOperations('notifications', {
  getNotifications: (pageNumber = 1, pageSize = 20, isRead) =>
    callService({
      name: 'Notifications.getNotifications',
      path: 'Notifications',
      query: { pageNumber, pageSize, isRead: typeof isRead === 'boolean' ? String(isRead) : undefined },
      failureLog: failed,
      pick: readNotificationPage,
    }),
  getUnreadNotificationsCount: async () => {
    try {
      return await callService({
        name: 'Notifications.getUnreadNotificationsCount',
        path: 'Notifications/unread-count',
        failureLog: failed,
        pick: readUnreadCount,
      });
    } catch {
      // The bell shows no count rather than an error.
      return 0;
    }
  },
  markNotificationAsRead: (id) =>
    callService({
      name: 'Notifications.markNotificationAsRead',
      method: 'PUT',
      path: `Notifications/${encodeURIComponent(String(id))}/read`,
      accept: 'text/plain',
      failureLog: failed,
      ignoreBody: true,
    }),
  markAllNotificationsAsRead: () =>
    callService({
      name: 'Notifications.markAllNotificationsAsRead',
      method: 'PATCH',
      path: 'Notifications/read-all',
      failureLog: failed,
      ignoreBody: true,
    }),
  sendNotification: (title, body, deviceToken, data) => {
    const payload: Loose = { title, body };
    if (deviceToken !== undefined) payload.deviceToken = deviceToken;
    if (data !== undefined) payload.data = data;
    return callService({
      name: 'Notifications.sendNotification',
      method: 'POST',
      path: 'Notifications/send',
      body: payload,
      failureLog: failed,
      onEmpty: emptySend,
      pick: readSendResult,
    });
  },
  broadcastNotification: (request) =>
    callService({
      name: 'Notifications.broadcastNotification',
      method: 'POST',
      path: 'admin/Notifications/broadcast',
      body: broadcastBody(request),
      errorMode: broadcastErrorText,
      failureLog: failed,
      onEmpty: emptySend,
      pick: readSendResult,
    }),
  registerDeviceToken: (registration) =>
    callService({
      name: 'Notifications.registerDeviceToken',
      method: 'POST',
      path: 'Users/me/device-token',
      body: registration,
      failureLog: failed,
      onEmpty: emptySend,
      pick: readSendResult,
    }),
});
