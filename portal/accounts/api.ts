// The `accounts` namespace of the service client: every Applicants operation, each answering a typed model.
import {
  ServiceError,
  callService,
  envelopeData,
  errorTextFromBody,
  isRecord,
  list,
  num,
  plugOperations,
  text,
} from '../core/api';
import { type AccountView, toAccountView, toAccountViews } from './model';

/** The fields the portal writes on create and update. The `_Base64` fields carry plain values. */
export interface AccountWriteBody {
  fullName: string;
  depositoryType: string;
  paN_Base64: string;
  dpId_Base64: string;
  clientId_Base64: string;
  upI_Base64: string;
  /**
   * True makes this account its PAN's default (the owner's other account of that PAN stops being it); left out,
   * the service makes the first account of a PAN the default.
   */
  isDefault?: boolean;
  nickname: string | null;
  tags: string | null;
  bankName: string | null;
  bankIFSC: string | null;
  bankAccountNumber: string | null;
  /** Only when an administrator acts for another user. */
  userId?: string;
}

export interface BulkCreateItem {
  fullName: string;
  depositoryType: string;
  paN_Base64: string;
  dpId_Base64: string;
  clientId_Base64: string;
  upI_Base64: string;
  bankName: string;
  bankIFSC: string;
  bankAccountNumber: string;
  nickname: string;
  /** Left out: the service makes the first account of each PAN its owner's default. */
  isDefault?: boolean;
}

export interface BulkCreateBody {
  items: BulkCreateItem[];
  userId?: string;
  source: 'web_bulk_import';
  clientRequestId: string;
}

export interface BulkUpiBody {
  upI_Base64: string;
  applicantIds: string[];
  userId?: string;
}

export interface AccountPage {
  accounts: AccountView[];
  /** Records in this answer (before dropping any without an id). */
  received: number;
  /** `count` of the answer: every account in scope. */
  count: number | undefined;
}

export interface OperationResult {
  success: boolean;
  message: string;
}

export interface SaveResult extends OperationResult {
  account: AccountView | undefined;
  /** The depository the service stored (`data.applicant.depositoryType`, else `data.depositoryType`). */
  storedType: string | undefined;
  /** `errors` of the answer as text, when it carried any. */
  errors: string;
}

export interface BulkCreateResult extends OperationResult {
  created: number | undefined;
  skipped: number | undefined;
  failed: { index: number; reason: string }[];
}

export interface RecentUpiIds {
  upiIds: string[];
  /** The line shown above the suggestions. */
  header: string;
}

declare module '../core/api/client' {
  interface AccountsOperations {
    getAll(page?: number, pageSize?: number, ownerUserId?: string | null): Promise<AccountPage>;
    getById(id: string): Promise<AccountView>;
    create(body: AccountWriteBody): Promise<SaveResult>;
    update(id: string, body: AccountWriteBody): Promise<SaveResult>;
    updateUpi(id: string, upiId: string, userId?: string | null): Promise<OperationResult>;
    delete(id: string, reason?: string, userId?: string | null): Promise<OperationResult>;
    bulkUpdateUpi(body: BulkUpiBody): Promise<OperationResult>;
    bulkCreate(body: BulkCreateBody): Promise<BulkCreateResult>;
    getRecentUpiIds(limit?: number, userId?: string | null): Promise<RecentUpiIds>;
  }
}

const present = (value: string | null | undefined): string | undefined => (value === null || value === undefined || value === '' ? undefined : value);

function joinErrors(value: unknown): string {
  if (Array.isArray(value)) return value.map((v) => (typeof v === 'string' ? v : JSON.stringify(v))).join(', ');
  if (isRecord(value)) {
    return Object.values(value)
      .map((v) => (Array.isArray(v) ? v.join(', ') : String(v)))
      .join(', ');
  }
  return typeof value === 'string' ? value : '';
}

/** `errors` (a list joined with ", "), else `message`, else `title`, else the default text. */
async function errorsMessageTitle(response: Response, fallback: string): Promise<string> {
  if (response.status === 403) return fallback;
  let body: unknown;
  try {
    body = JSON.parse(await response.text());
  } catch {
    return fallback;
  }
  if (!isRecord(body)) return fallback;
  if (Array.isArray(body.errors) && body.errors.length) return joinErrors(body.errors);
  return present(text(body, 'message')) ?? present(text(body, 'title')) ?? fallback;
}

/**
 * Update failures: the service's own words when the answer is the usual JSON envelope, else the status with the
 * response text. A raw JSON body is never put in front of the user.
 */
async function updateErrorText(response: Response, fallback: string): Promise<string> {
  if (response.status === 403) return fallback;
  let bodyText = '';
  try {
    bodyText = await response.text();
  } catch {
    return fallback;
  }
  try {
    const body: unknown = JSON.parse(bodyText);
    if (isRecord(body)) return errorTextFromBody(body, 'full', fallback);
  } catch {
    // Not JSON: the text itself follows the status.
  }
  const plain = bodyText.trim() || response.statusText;
  return plain ? `${fallback} - ${plain.slice(0, 300)}` : fallback;
}

function resultOf(answer: unknown): OperationResult {
  return { success: isRecord(answer) && answer.success === true, message: text(answer, 'message') ?? '' };
}

function saveResultOf(answer: unknown): SaveResult {
  const data = isRecord(answer) ? answer.data : undefined;
  const applicant = isRecord(data) && isRecord(data.applicant) ? data.applicant : data;
  return {
    ...resultOf(answer),
    account: toAccountView(applicant),
    storedType: (text(isRecord(data) ? data.applicant : undefined, 'depositoryType') ?? text(data, 'depositoryType'))?.toUpperCase(),
    errors: isRecord(answer) ? joinErrors(answer.errors) : '',
  };
}

/** The list of an accounts answer: `data` as a list, or `data.applicants`; undefined when neither is one. */
export function applicantRecords(answer: unknown): unknown[] | undefined {
  if (!isRecord(answer)) return undefined;
  const { data } = answer;
  if (Array.isArray(data)) return data;
  if (isRecord(data) && Array.isArray(data.applicants)) return data.applicants;
  return undefined;
}

export function pageOf(answer: unknown): AccountPage {
  const records = applicantRecords(answer);
  if (!isRecord(answer) || answer.success !== true || answer.data === undefined || answer.data === null) {
    throw new Error('Failed to fetch accounts');
  }
  if (!records) throw new Error('Failed to fetch accounts: Invalid data format');
  return {
    accounts: toAccountViews(records),
    received: records.length,
    count: num(answer, 'count') ?? num(answer.data, 'count'),
  };
}

export function getAll(page = 1, pageSize = 25, ownerUserId?: string | null): Promise<AccountPage> {
  return callService({
    name: 'Accounts.getAll',
    path: 'Applicants',
    query: { page, pageSize, ownerUserId: present(ownerUserId) },
    failureLog: 'Error fetching accounts:',
    pick: pageOf,
  });
}

export function getById(id: string): Promise<AccountView> {
  return callService({
    name: 'Accounts.getById',
    path: `Applicants/${encodeURIComponent(id)}`,
    failureLog: 'Error fetching account:',
    pick: (answer) => {
      const view = toAccountView(envelopeData(answer));
      if (!isRecord(answer) || answer.success !== true || !view) throw new Error('Failed to fetch account');
      return view;
    },
  });
}

export function create(body: AccountWriteBody): Promise<SaveResult> {
  return callService({
    name: 'Accounts.create',
    method: 'POST',
    path: 'Applicants',
    body,
    errorMode: 'full',
    forbiddenText: 'You do not have permission to add an account for this user.',
    failureLog: 'Error creating account:',
    pick: saveResultOf,
  });
}

export function update(id: string, body: AccountWriteBody): Promise<SaveResult> {
  return callService({
    name: 'Accounts.update',
    method: 'PUT',
    path: `Applicants/${encodeURIComponent(id)}`,
    body,
    errorMode: updateErrorText,
    forbiddenText: 'You do not have permission to update this account.',
    failureLog: 'Error updating account:',
    pick: saveResultOf,
  });
}

export function updateUpi(id: string, upiId: string, userId?: string | null): Promise<OperationResult> {
  return callService({
    name: 'Accounts.updateUpi',
    method: 'PATCH',
    path: `Applicants/${encodeURIComponent(id)}`,
    query: { userId: present(userId) },
    body: { upI_Base64: upiId },
    errorMode: errorsMessageTitle,
    forbiddenText: 'You do not have permission to update UPI for this account.',
    failureLog: 'Error updating UPI:',
    pick: resultOf,
  });
}

export function deleteAccount(id: string, reason = '', userId?: string | null): Promise<OperationResult> {
  return callService({
    name: 'Accounts.delete',
    method: 'DELETE',
    path: `Applicants/${encodeURIComponent(id)}`,
    query: { reason: present(reason), userId: present(userId) },
    errorMode: errorsMessageTitle,
    forbiddenText: 'You do not have permission to delete this account.',
    failureLog: 'Error deleting account:',
    // An empty or non-JSON body on a 2xx answer is a success.
    onEmpty: () => ({ success: true, message: '' }),
    pick: resultOf,
  });
}

export function bulkUpdateUpi(body: BulkUpiBody): Promise<OperationResult> {
  return callService({
    name: 'Accounts.bulkUpdateUpi',
    method: 'PUT',
    path: 'Applicants/bulk/upi',
    body,
    errorMode: errorsMessageTitle,
    forbiddenText: 'You do not have permission to update UPI for this user.',
    failureLog: 'Error updating UPI in bulk:',
    pick: resultOf,
  });
}

export function bulkCreateResultOf(answer: unknown): BulkCreateResult {
  const data = isRecord(answer) ? answer.data : undefined;
  return {
    ...resultOf(answer),
    created: num(data, 'created'),
    skipped: num(data, 'skipped'),
    failed: list(data, 'failed')
      .filter(isRecord)
      .map((f) => ({ index: num(f, 'index') ?? -1, reason: text(f, 'reason') ?? '' })),
  };
}

export function bulkCreate(body: BulkCreateBody): Promise<BulkCreateResult> {
  return callService({
    name: 'Accounts.bulkCreate',
    method: 'POST',
    path: 'Applicants/bulk',
    body,
    errorMode: errorsMessageTitle,
    forbiddenText: 'You do not have permission to import accounts for this user.',
    failureLog: 'Error importing accounts:',
    pick: bulkCreateResultOf,
  });
}

export function getRecentUpiIds(limit = 10, userId?: string | null): Promise<RecentUpiIds> {
  return callService({
    name: 'Accounts.getRecentUpiIds',
    path: 'Applicants/recent-upi-ids',
    query: { limit, userId: present(userId) },
    accept: 'text/plain',
    failureLog: 'Error fetching recent UPI IDs:',
    pick: (answer) => {
      if (!isRecord(answer) || answer.success !== true) return { upiIds: [], header: '' };
      const ids = list(answer, 'data').filter((v): v is string => typeof v === 'string' && v.trim() !== '');
      return { upiIds: ids, header: text(answer, 'message') ?? '' };
    },
  });
}

plugOperations('accounts', {
  getAll,
  getById,
  create,
  update,
  updateUpi,
  delete: deleteAccount,
  bulkUpdateUpi,
  bulkCreate,
  getRecentUpiIds,
});

export { ServiceError };
