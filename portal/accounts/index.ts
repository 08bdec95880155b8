// Public surface of the accounts feature for other features: the service operations (plugged into the service
// client on import), the account view and its helpers, and the "refreshAccounts" event.
import './api';

export type { AccountPage, AccountWriteBody, BulkCreateResult, OperationResult, RecentUpiIds, SaveResult } from './api';
export {
  accountLabel,
  brokerKey,
  dematNumber,
  hasBankDetails,
  needsAttention,
  noDpId,
  tagList,
  toAccountView,
  toAccountViews,
  type AccountView,
  type DepositoryType,
} from './model';
export { refreshAccountsEvent } from './events';
export { downloadBlob } from './download';
export { lookupIfsc } from './form/useIfscLookup';
