// The one service client. Core creates the nine namespaces; each feature plugs its own operations in:
//
//   // accounts/api.ts
//   import { callService, plugOperations } from '../core/api';
//   declare module '../core/api/client' {
//     interface AccountsOperations {
//       getAll(): Promise<Applicant[]>;
//     }
//   }
//   plugOperations('accounts', {
//     getAll: () => callService({ name: 'Accounts.getAll', path: 'Applicants', failureLog: 'Error fetching accounts:' }),
//   });
//
// The feature's index.ts imports its api module, so whoever uses the feature (through its index) gets
// the operations plugged before the first call. Every operation goes through `callService`, which owns
// the request steps, the authenticated fetch, the error text rule and the log lines.
import { type ErrorMode, ServiceError, defaultErrorText, errorTextFromResponse } from './errors';
import { type QueryValue, authFetch, buildHeaders, urlFor } from './http';
import { logger } from './log';
import { readToken } from './session';

/* eslint-disable @typescript-eslint/no-empty-object-type -- filled by the features through declaration merging */
export interface AccountsOperations {}
export interface IpoOperations {}
export interface GmpOperations {}
export interface AdminOperations {}
export interface BidsOperations {}
export interface AllotmentOperations {}
export interface UsersOperations {}
export interface NotificationsOperations {}
export interface VersionsOperations {}
/* eslint-enable @typescript-eslint/no-empty-object-type */

export interface ServiceClient {
  accounts: AccountsOperations;
  ipo: IpoOperations;
  gmp: GmpOperations;
  admin: AdminOperations;
  bids: BidsOperations;
  allotment: AllotmentOperations;
  users: UsersOperations;
  notifications: NotificationsOperations;
  versions: VersionsOperations;
}

export type Namespace = keyof ServiceClient;

export const namespaces: readonly Namespace[] = [
  'accounts',
  'ipo',
  'gmp',
  'admin',
  'bids',
  'allotment',
  'users',
  'notifications',
  'versions',
];

export const api: ServiceClient = {
  accounts: {},
  ipo: {},
  gmp: {},
  admin: {},
  bids: {},
  allotment: {},
  users: {},
  notifications: {},
  versions: {},
} as ServiceClient;

/** Adds operations to a namespace. Plugging the same name twice is a programming error and throws. */
export function plugOperations<K extends Namespace>(namespace: K, operations: Partial<ServiceClient[K]>): void {
  const target = api[namespace] as unknown as Record<string, unknown>;
  for (const [name, operation] of Object.entries(operations as Record<string, unknown>)) {
    if (name in target && target[name] !== operation) {
      throw new Error(`service client: ${namespace}.${name} is already plugged in`);
    }
    target[name] = operation;
  }
}

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

export interface OperationSpec<T> {
  /** Log prefix without brackets, e.g. "Accounts.getAll". */
  name: string;
  method?: HttpMethod;
  /** Service path relative to the API base, e.g. "Applicants/bulk". */
  path: string;
  query?: Readonly<Record<string, QueryValue>>;
  /** Sent as JSON text when present (including `null`). */
  body?: unknown;
  accept?: string;
  /** How a failed answer's body is read (default `statusOnly`), or the operation's own reader. */
  errorMode?: ErrorMode | ((response: Response, defaultText: string) => Promise<string>);
  /** The operation's own text for HTTP 403. */
  forbiddenText?: string;
  /** Logged before passing a failure on, e.g. "Error fetching accounts:". */
  failureLog: string;
  /** A success answer without a JSON body returns this instead of failing. */
  onEmpty?: () => T;
  /** Resolve without reading the body on success. */
  ignoreBody?: boolean;
  /** Turns the parsed answer into the operation's result (default: the answer itself). */
  pick?: (answer: unknown) => T;
  signal?: AbortSignal;
}

/** Runs one service operation: URL, headers, authenticated fetch, error text rule, JSON answer. */
export async function callService<T = unknown>(spec: OperationSpec<T>): Promise<T> {
  const log = logger(spec.name);
  const method = spec.method ?? 'GET';
  const hasBody = spec.body !== undefined;
  try {
    const url = urlFor(spec.path, spec.query);
    const headers = buildHeaders(hasBody, spec.accept);
    log.info(
      'Request',
      method,
      url,
      readToken() ? 'Token exists' : 'NO TOKEN',
      `Authorization: ${headers.Authorization ? 'present' : 'MISSING'}`,
    );
    const init: RequestInit = { method, headers };
    if (hasBody) init.body = JSON.stringify(spec.body);
    if (spec.signal) init.signal = spec.signal;
    const response = await authFetch(url, init);

    if (!response.ok) {
      let text: string;
      if (typeof spec.errorMode === 'function') {
        text = await spec.errorMode(response, defaultErrorText(response.status, spec.forbiddenText));
        log.warn('Non-OK response', response.status);
      } else {
        const read = await errorTextFromResponse(response, spec.errorMode ?? 'statusOnly', spec.forbiddenText, log);
        text = read.text;
        log.warn('Non-OK response', response.status, read.bodyText.slice(0, 500));
      }
      throw new ServiceError(text, response.status);
    }

    log.info('Response OK', response.status);
    if (spec.ignoreBody) return undefined as T;
    const bodyText = await response.text();
    let answer: unknown;
    try {
      answer = JSON.parse(bodyText);
    } catch (parseError) {
      if (spec.onEmpty) return spec.onEmpty();
      throw parseError;
    }
    return spec.pick ? spec.pick(answer) : (answer as T);
  } catch (error) {
    log.error(spec.failureLog, error);
    throw error;
  }
}

