/** Raised after a save; the accounts page then loads again from page 1. */
export const refreshAccountsEvent = 'refreshAccounts';

export function raiseRefreshAccounts(): void {
  window.dispatchEvent(new Event(refreshAccountsEvent));
}
