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
  currentUserId,
  currentUserMobile,
  decodeClaims,
  isAdmin,
  isExpired,
  isSignedIn,
  normaliseMobile,
  readToken,
  sessionCleanup,
  sessionKeys,
  storageKeys,
} from './session';
export type { Claims } from './session';
export { readLocal, readSession, removeLocal, removeSession, writeLocal, writeSession } from './storage';
export { extractUserList } from './users';
export type { UserSummary } from './users';

/** Window event raised by Logout and after account deletion; the frame ends the session. */
export const logoutEvent = 'logout';
export { asRecord, bool, child, envelopeData, envelopeList, filledText, isRecord, list, num, text } from './read';
export type { Loose } from './read';
