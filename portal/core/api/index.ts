// Public face of the service client and the session helpers.
import './users';

export { api, callService, namespaces, plugOperations } from './client';
export type { HttpMethod, Namespace, OperationSpec, ServiceClient } from './client';
export {
  ServiceError,
  cleanErrorText,
  defaultErrorText,
  errorMessage,
  errorTextFromBody,
  errorTextFromResponse,
} from './errors';
export type { ErrorMode } from './errors';
export { windowEvents } from './events';
export type { WindowEventName } from './events';
export {
  authFetch,
  buildHeaders,
  publicJsonHeaders,
  sessionExpiredDebounceMs,
  sessionExpiredEvent,
  signalSessionExpired,
  urlFor,
} from './http';
export type { QueryValue } from './http';
export { logger, scrub } from './log';
export type { Logger } from './log';
export {
  beginSession,
  currentUserId,
  currentUserMobile,
  decodeClaims,
  isAdmin,
  isExpired,
  isSignedIn,
  markSignedIn,
  normaliseMobile,
  readToken,
  rememberMobile,
  rememberedMobile,
  sessionCleanup,
} from './session';
export type { Claims } from './session';
export { readLocal, readSession, removeLocal, removeSession, writeLocal, writeSession } from './storage';
export { localKeys, sessionStorageKeys, userScopedKeys } from './storageKeys';
export { extractUserList, readUser } from './users';
export type { UserSummary } from './users';
export {
  asRecord,
  bool,
  child,
  envelopeData,
  envelopeList,
  filledText,
  isRecord,
  jsonValue,
  list,
  num,
  numberValue,
  present,
  text,
  textItems,
} from './read';
export type { Loose } from './read';
