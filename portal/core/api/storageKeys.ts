// Every browser storage key of the portal, in one table, so no two modules can spell one differently.
// Features read and write them through core/api/storage (and the session keys only through session.ts).

/** Keys of local storage. */
export const localKeys = {
  /** The session token (session.ts). */
  authToken: 'authToken',
  /** "1" once the one-time password was verified (session.ts). */
  auth: 'auth',
  /** The ten digits being signed in, then the signed-in number (session.ts). */
  mobileNumber: 'mobileNumber',
  currentPage: 'currentPage',
  redirectAfterLogin: 'redirectAfterLogin',
  redirectAfterLoginNavItem: 'redirectAfterLoginNavItem',
  theme: 'vellora-theme',
  userProfile: 'userProfile',
  selectedAccountForEdit: 'selectedAccountForEdit',
  adminUserFilter: 'adminUserFilter',
  confidentialModePrefs: 'confidentialModePrefs',
  accountsUserFilter: 'accountsUserFilter',
  allotmentUserFilter: 'allotmentUserFilter',
  bidsUserFilter: 'bidsUserFilter',
  applyUserFilter: 'applyUserFilter',
  siteTourCompleted: 'siteTourCompleted',
  ambientVisitSeed: 'vellora_ambient_visit_seed',
  bidStatusSyncCooldowns: 'bidStatusSyncCooldowns',
  bidAllSyncCooldowns: 'bidAllSyncCooldowns',
} as const;

/** Keys of session storage (one browsing session). */
export const sessionStorageKeys = {
  netTimeOffset: 'netTimeOffset',
  updateDismissed: 'updateDismissed',
  ambientVisitCounted: 'ambientVisitCounted',
  bidsPendingWindowNoticeDismissed: 'bidsPendingWindowNoticeDismissed',
  /** Prefix of the per-IPO keys that mark an opening day's highlight as played. */
  freshOpenPrefix: 'freshOpen_',
} as const;

/**
 * Local keys that belong to the signed-in user, removed in this order when a session ends. Preferences
 * (confidential mode, site tour, theme, visit seed) and the bid-sync records stay.
 */
export const userScopedKeys = [
  localKeys.auth,
  localKeys.currentPage,
  localKeys.authToken,
  localKeys.mobileNumber,
  localKeys.userProfile,
  localKeys.selectedAccountForEdit,
  localKeys.accountsUserFilter,
  localKeys.allotmentUserFilter,
  localKeys.bidsUserFilter,
  localKeys.applyUserFilter,
  localKeys.adminUserFilter,
] as const;
