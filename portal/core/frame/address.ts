// Which page an address stands for: at start-up (the address the document was opened with) and on a step
// through the browser history.
import { shownPage, type PageId } from './pages';

export interface AddressPage {
  page: PageId;
  /** The IPO symbol named by "/details/<symbol>". */
  ipoSymbol?: string;
  /** The bid named by "/bids/edit/<id>" (the edit page reads it by id, so a reload keeps the page). */
  bidId?: string;
}

export interface StartUpStorage {
  /** The stored `mobileNumber`, if any. */
  mobileNumber: string | null;
  /** The stored `currentPage`, if any. */
  currentPage: string | null;
}

function detailsSymbol(path: string): string | undefined {
  const match = /^\/details\/([^/]+)/.exec(path);
  if (!match?.[1]) return undefined;
  try {
    return decodeURIComponent(match[1]);
  } catch {
    return match[1];
  }
}

function details(path: string): AddressPage {
  const symbol = detailsSymbol(path);
  return symbol === undefined ? { page: 'ipo-details' } : { page: 'ipo-details', ipoSymbol: symbol };
}

function editedBid(path: string): AddressPage | undefined {
  const match = /^\/bids\/edit\/([^/]+)\/?$/.exec(path);
  if (!match?.[1]) return undefined;
  let id = match[1];
  try {
    id = decodeURIComponent(id);
  } catch {
    // Kept as written.
  }
  return { page: 'edit-bid', bidId: id };
}

const allotmentOut = '/admin/allotment-out';

// Substring rules in the order they are tried; an address below "/accounts" or "/bids" gives the list page (except
// "/bids/edit/<id>", taken before these rules).
const startUpRules: readonly [test: (path: string) => boolean, page: PageId][] = [
  [(p) => p.includes('/settings'), 'settings'],
  [(p) => p.includes('/accounts'), 'accounts'],
  [(p) => p.includes('/bids'), 'bids'],
  [(p) => p.includes('/allotment') && !p.includes(allotmentOut), 'allotment'],
  [(p) => p.includes('/calendar'), 'calendar'],
  [(p) => p.includes('/form-print'), 'form-print'],
  [(p) => p.includes('/profile'), 'profile'],
  [(p) => p.includes('/admin/users'), 'admin-users'],
  [(p) => p.includes('/admin/notifications/send') || p.includes('/notifications'), 'admin-send-notification'],
  [(p) => p.includes('/admin/edit-ipo'), 'edit-ipo'],
  [(p) => p.includes('/admin/gmp'), 'gmp'],
  [(p) => p.includes(allotmentOut), 'allotment-out'],
  [(p) => p.includes('/admin/application-counter'), 'application-counter'],
  [(p) => p.includes('/admin/app-version'), 'app-version'],
];

/** The first page of a document opened at `path`. */
export function pageFromStartAddress(path: string, stored: StartUpStorage): AddressPage {
  if (path.includes('/details') || path.includes('/ipo-details')) return details(path);
  const edit = editedBid(path);
  if (edit) return edit;
  for (const [test, page] of startUpRules) if (test(path)) return { page };
  if (path === '/login') return { page: 'login' };
  if (path === '/otp') return { page: /^\d{10}$/.test(stored.mobileNumber ?? '') ? 'otp' : 'login' };
  if (path === '/dashboard' || path === '/') return { page: 'dashboard' };
  const current = stored.currentPage;
  if (current && current !== 'login' && current !== 'otp') {
    // A stored id the table does not know shows the dashboard.
    return { page: shownPage(current) };
  }
  return { page: 'dashboard' };
}

// The history table is shorter: pages that only open with arguments (or from the sidebar's admin group)
// are not restored on a back or forward step.
const popRules: readonly [test: (path: string) => boolean, page: PageId][] = [
  [(p) => p.includes('/accounts'), 'accounts'],
  [(p) => p.includes('/bids'), 'bids'],
  [(p) => p.includes('/allotment') && !p.includes(allotmentOut), 'allotment'],
  [(p) => p.includes('/calendar'), 'calendar'],
  [(p) => p.includes('/form-print'), 'form-print'],
  [(p) => p.includes('/settings'), 'settings'],
  [(p) => p.includes('/profile'), 'profile'],
  [(p) => p.includes('/admin/users'), 'admin-users'],
  [(p) => p.includes('/admin/notifications/send') || p.includes('/notifications'), 'admin-send-notification'],
  [(p) => p.includes('/admin/edit-ipo'), 'edit-ipo'],
  [(p) => p.includes('/admin/gmp'), 'gmp'],
];

/** The page of a history step to `path`. */
export function pageFromPopAddress(path: string): AddressPage {
  if (path.includes('/details')) return details(path);
  const edit = editedBid(path);
  if (edit) return edit;
  for (const [test, page] of popRules) if (test(path)) return { page };
  return { page: 'dashboard' };
}

const popNavItems: Readonly<Record<string, string>> = {
  dashboard: 'dashboard',
  accounts: 'accounts',
  bids: 'bids',
  allotment: 'allotment',
  calendar: 'calendar',
  'form-print': 'form-print',
  settings: 'settings',
  profile: 'profile',
  'admin-users': 'profile',
  'ipo-details': 'dashboard',
  'edit-bid': 'bids',
};

/** The sidebar entry after a history step. */
export function popNavItem(page: string): string {
  return popNavItems[page] ?? 'dashboard';
}

/** The sidebar entry kept for after the sign-in when a signed-out user reaches a protected page by address. */
export function redirectNavItem(page: string): string {
  if (page === 'accounts' || page === 'bids' || page === 'allotment' || page === 'profile') return page;
  if (page === 'apply-ipo' || page === 'edit-bid') return 'bids';
  return 'dashboard';
}
