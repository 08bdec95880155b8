// The investor account as every screen uses it: the service's Applicant record turned, once, into a flat view.
import { bool, isRecord, text, type Loose } from '../core/api';

export type DepositoryType = 'CDSL' | 'NSDL';

/** The placeholder DP ID of accounts that have none (every CDSL account). */
export const noDpId = '--';

export interface AccountView {
  id: string;
  userName: string;
  panNumber: string;
  /** "CDSL" or "NSDL" as the service sends it (upper case); other texts are kept as they came. */
  accountType: string;
  /** The NSDL DP ID, else "--". */
  dpId: string;
  clientId: string;
  upiId: string;
  userId: string | null;
  isDefault: boolean;
  isPANVerified: boolean;
  isUPIVerified: boolean;
  createdAt: string;
  updatedAt: string;
  nickname: string;
  tags: string;
  bankName: string;
  bankIFSC: string;
  bankAccountNumber: string;
  dpVerStatusFlag: string | null;
  dpVerFailCode: string | null;
  dpVerReason: string | null;
  dpVerStatusUpdatedOn: string | null;
  /** The record as the service sent it, for later reads. */
  originalData: Loose;
}

const orNull = (value: string | undefined): string | null => (value === undefined ? null : value);

/** The account view of one Applicant record; undefined for a record without an id (nothing could act on it). */
export function toAccountView(record: unknown): AccountView | undefined {
  if (!isRecord(record)) return undefined;
  const id = text(record, 'id');
  if (id === undefined || id === '') return undefined;
  const accountType = (text(record, 'depositoryType') ?? '').trim().toUpperCase();
  const storedDpId = (text(record, 'dpId') ?? '').trim();
  return {
    id,
    userName: text(record, 'fullName') ?? '',
    panNumber: text(record, 'pan') ?? '',
    accountType,
    dpId: accountType === 'NSDL' && storedDpId !== '' ? storedDpId : noDpId,
    clientId: text(record, 'clientId') ?? '',
    upiId: text(record, 'upi') ?? '',
    userId: orNull(text(record, 'userId')),
    isDefault: bool(record, 'isDefault') ?? false,
    isPANVerified: bool(record, 'isPAN_Verfied') ?? false,
    isUPIVerified: bool(record, 'isUPI_Verfied') ?? false,
    createdAt: text(record, 'createdAt') ?? '',
    updatedAt: text(record, 'updatedAt') ?? '',
    nickname: text(record, 'nickname') ?? '',
    tags: text(record, 'tags') ?? '',
    bankName: text(record, 'bankName') ?? '',
    bankIFSC: text(record, 'bankIFSC') ?? '',
    bankAccountNumber: text(record, 'bankAccountNumber') ?? '',
    dpVerStatusFlag: orNull(text(record, 'dpVerStatusFlag')),
    dpVerFailCode: orNull(text(record, 'dpVerFailCode')),
    dpVerReason: orNull(text(record, 'dpVerReason')),
    dpVerStatusUpdatedOn: orNull(text(record, 'dpVerStatusUpdatedOn')),
    originalData: record,
  };
}

export function toAccountViews(records: readonly unknown[]): AccountView[] {
  const views: AccountView[] = [];
  for (const record of records) {
    const view = toAccountView(record);
    if (view) views.push(view);
  }
  return views;
}

/** NSDL: DP ID followed by the client id; CDSL: the client id; "—" when there is none. */
export function dematNumber(account: Pick<AccountView, 'accountType' | 'dpId' | 'clientId'>): string {
  const dp = account.accountType === 'NSDL' && account.dpId !== noDpId ? account.dpId : '';
  const number = dp + account.clientId;
  return number === '' ? '—' : number;
}

/** The DP ID that names the broker: the NSDL DP ID, or a CDSL id's first eight digits. */
export function brokerKey(account: Pick<AccountView, 'accountType' | 'dpId' | 'clientId'>): string {
  return account.accountType === 'NSDL' && account.dpId !== noDpId ? account.dpId : account.clientId.slice(0, 8);
}

/** The tags string split at ",", each trimmed, empty ones dropped. */
export function tagList(tags: string | null | undefined): string[] {
  return (tags ?? '')
    .split(',')
    .map((t) => t.trim())
    .filter(Boolean);
}

/** Demat verification failed: the account is shown with a banner and cannot apply. */
export function needsAttention(account: Pick<AccountView, 'dpVerStatusFlag'>): boolean {
  return account.dpVerStatusFlag === 'F';
}

/** What lists and dialogs call an account: its nickname, else the applicant's name. */
export function accountLabel(account: Pick<AccountView, 'nickname' | 'userName'>, maskName: (name: string) => string): string {
  return account.nickname.trim() !== '' ? account.nickname : maskName(account.userName);
}

export function hasBankDetails(account: Pick<AccountView, 'bankName' | 'bankIFSC' | 'bankAccountNumber'>): boolean {
  return account.bankName !== '' || account.bankIFSC !== '' || account.bankAccountNumber !== '';
}
