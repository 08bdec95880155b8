// Every window event name of the portal, in one table. Pages never call each other: they raise these.
export const windowEvents = {
  /** Ask the frame for another page (detail: page, navItem, ipoData, payload). */
  navigate: 'navigate',
  /** Ask the frame for the login prompt (same detail as navigate). */
  showLoginPrompt: 'showLoginPrompt',
  /** A service answer said 401; raised at most once per 2000 ms. */
  sessionExpired: 'session-expired',
  /** The user logged out or removed the account; the frame ends the session. */
  logout: 'logout',
  /** The offset between the service's clock and ours was measured. */
  timeSynced: 'timeSynced',
  startSiteTour: 'startSiteTour',
  refreshAccounts: 'refreshAccounts',
} as const;

export type WindowEventName = (typeof windowEvents)[keyof typeof windowEvents];
