// The portal's pages: id, address, highlighted sidebar entry, whether a session is needed, and head metadata.
// The frame's rules (start-up, history, sign-in redirects) all read this one table.
import { windowEvents } from '../api/events';

export type PageId =
  | 'dashboard'
  | 'ipo-details'
  | 'settings'
  | 'login'
  | 'otp'
  | 'accounts'
  | 'add-accounts'
  | 'edit-account'
  | 'bids'
  | 'apply-ipo'
  | 'edit-bid'
  | 'view-bid'
  | 'allotment'
  | 'calendar'
  | 'form-print'
  | 'profile'
  | 'admin-users'
  | 'admin-send-notification'
  | 'edit-ipo'
  | 'gmp'
  | 'allotment-out'
  | 'application-counter'
  | 'app-version';

/** An IPO as pages pass it around (each feature has its own model); the frame only reads symbol, isin and name. */
export type IpoRef = object;

function ipoField(ipo: IpoRef | null | undefined, key: 'symbol' | 'isin' | 'name'): unknown {
  return ipo ? (ipo as Record<string, unknown>)[key] : undefined;
}

/** Page arguments of a navigate event; the frame reads the fields below, pages may add their own. */
export interface NavigatePayload {
  accountId?: string | number;
  account?: unknown;
  targetUserId?: string | number;
  targetUserLabel?: string;
  bid?: unknown;
  bidId?: string | number;
  [field: string]: unknown;
}

/** The detail of the window event "navigate" (and of "showLoginPrompt"). */
export interface NavigateDetail {
  page: string;
  navItem?: string;
  ipoData?: IpoRef | null;
  payload?: NavigatePayload | null;
}

export const navigateEvent = windowEvents.navigate;
export const showLoginPromptEvent = windowEvents.showLoginPrompt;
export const logoutEvent = windowEvents.logout;
export const timeSyncedEvent = windowEvents.timeSynced;

interface AddressArgs {
  ipo?: IpoRef | null | undefined;
  payload?: NavigatePayload | null | undefined;
}

export interface PageInfo {
  /** The address shown in the address bar for this page. */
  address: (args: AddressArgs) => string;
  /** The sidebar entry the frame highlights when it chooses the page itself. */
  navItem: string;
  session: boolean;
  /** Title text without the " - Vellora" suffix; undefined: the document reads "Vellora Web Portal". */
  title?: (args: AddressArgs) => string;
  description?: (args: AddressArgs) => string;
}

const fixed =
  (text: string) =>
  (): string =>
    text;

function idText(value: unknown): string | undefined {
  if (typeof value === 'string' && value !== '') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return undefined;
}

function accountIdOf(payload: NavigatePayload | null | undefined): string | undefined {
  const account = payload?.account;
  const fromAccount = account && typeof account === 'object' ? (account as { id?: unknown }).id : undefined;
  return idText(payload?.accountId) ?? idText(fromAccount);
}

function bidIdOfBid(payload: NavigatePayload | null | undefined): string | undefined {
  const bid = payload?.bid;
  return bid && typeof bid === 'object' ? idText((bid as { id?: unknown }).id) : undefined;
}

function ipoName(ipo: IpoRef | null | undefined): string | undefined {
  const name = ipoField(ipo, 'name');
  return typeof name === 'string' && name.trim() !== '' ? name : undefined;
}

export const pageTable: Readonly<Record<PageId, PageInfo>> = {
  dashboard: {
    address: fixed('/dashboard'),
    navItem: 'dashboard',
    session: false,
    title: fixed('Dashboard'),
    description: fixed('Track live and upcoming IPOs, GMP trends, and decide which ones to apply for.'),
  },
  'ipo-details': {
    address: ({ ipo }) => {
      const key = idText(ipoField(ipo, 'symbol')) ?? idText(ipoField(ipo, 'isin'));
      return key ? `/details/${encodeURIComponent(key)}` : '/details';
    },
    navItem: 'dashboard',
    session: false,
    title: ({ ipo }) => (ipoName(ipo) ? `${ipoName(ipo) ?? ''} IPO Details` : 'IPO Details'),
    description: ({ ipo }) =>
      ipoName(ipo)
        ? `View GMP, subscription status, and key dates for ${ipoName(ipo) ?? ''} IPO.`
        : 'View GMP, subscription status, and key dates for this IPO.',
  },
  settings: {
    address: fixed('/settings'),
    navItem: 'settings',
    session: false,
    title: fixed('Settings'),
    description: fixed('Supported UPI apps, help, privacy policy, disclaimer, and terms and conditions for Vellora.'),
  },
  login: {
    address: fixed('/login'),
    navItem: 'login',
    session: false,
    title: fixed('Login'),
    description: fixed('Log in to Vellora to track, decide, and apply for IPOs across multiple accounts.'),
  },
  otp: {
    address: fixed('/otp'),
    navItem: 'otp',
    session: false,
    title: fixed('Verify OTP'),
    description: fixed('Verify the OTP sent to your mobile number to log in to Vellora.'),
  },
  accounts: { address: fixed('/accounts'), navItem: 'accounts', session: true, title: fixed('Accounts') },
  'add-accounts': {
    address: fixed('/accounts/add'),
    navItem: 'accounts',
    session: true,
    title: fixed('Add Account'),
    description: fixed('Add a new Demat or trading account to apply for IPOs.'),
  },
  'edit-account': {
    address: ({ payload }) => `/accounts/edit/${encodeURIComponent(accountIdOf(payload) ?? 'new')}`,
    navItem: 'accounts',
    session: true,
    title: fixed('Edit Account'),
    description: fixed('Update the details of your Demat or trading account.'),
  },
  bids: {
    address: fixed('/bids'),
    navItem: 'bids',
    session: true,
    title: fixed('My Bids'),
    description: fixed('View and manage your IPO bid applications across all your accounts.'),
  },
  'apply-ipo': {
    address: fixed('/apply'),
    navItem: 'bids',
    session: true,
    title: fixed('Apply for IPO'),
    description: fixed('Apply for an IPO across multiple accounts from a single form.'),
  },
  'edit-bid': {
    address: ({ payload }) => `/bids/edit/${encodeURIComponent(bidIdOfBid(payload) ?? 'new')}`,
    navItem: 'bids',
    session: true,
    title: fixed('Edit Bid'),
    description: fixed('Edit the details of your IPO bid application.'),
  },
  'view-bid': {
    address: ({ payload }) => `/bids/view/${encodeURIComponent(idText(payload?.bidId) ?? 'new')}`,
    navItem: 'bids',
    session: true,
    title: fixed('Bid Details'),
    description: fixed('View the full details and status of your IPO bid application.'),
  },
  allotment: { address: fixed('/allotment'), navItem: 'allotment', session: true },
  calendar: {
    address: fixed('/calendar'),
    navItem: 'calendar',
    session: true,
    title: fixed('IPO Calendar'),
    description: fixed('View upcoming IPO dates, listings, and key stock market events.'),
  },
  'form-print': {
    address: fixed('/form-print'),
    navItem: 'form-print',
    session: true,
    title: fixed('Form Print'),
    description: fixed('Generate and print IPO application forms for your accounts.'),
  },
  profile: {
    address: fixed('/profile'),
    navItem: 'profile',
    session: true,
    title: fixed('My Profile'),
    description: fixed('View and update your Vellora profile details.'),
  },
  'admin-users': {
    address: fixed('/admin/users'),
    navItem: 'profile',
    session: true,
    title: fixed('Manage Users'),
    description: fixed('Admin tool to view all registered Vellora users.'),
  },
  'admin-send-notification': {
    address: fixed('/admin/notifications/send'),
    navItem: 'notifications',
    session: true,
    title: fixed('Send Notification'),
    description: fixed('Send push notifications to Vellora users.'),
  },
  'edit-ipo': {
    address: fixed('/admin/edit-ipo'),
    navItem: 'edit-ipo',
    session: true,
    title: fixed('Edit IPO Details'),
    description: fixed('Admin tools to edit IPO details.'),
  },
  gmp: {
    address: fixed('/admin/gmp'),
    navItem: 'gmp',
    session: true,
    title: fixed('GMP Update'),
    description: fixed('Admin tools to update IPO Grey Market Premium (GMP) values.'),
  },
  'allotment-out': {
    address: fixed('/admin/allotment-out'),
    navItem: 'allotment-out',
    session: true,
    title: fixed('Allotment Out'),
    description: fixed('Admin tools to mark IPO allotment results as published.'),
  },
  'application-counter': {
    address: fixed('/admin/application-counter'),
    navItem: 'application-counter',
    session: true,
    title: fixed('Application Counter'),
    description: fixed('Admin tools to set the next application counter value for an IPO.'),
  },
  'app-version': {
    address: fixed('/admin/app-version'),
    navItem: 'app-version',
    session: true,
    title: fixed('App Version'),
    description: fixed('Admin tools to publish new Android and iOS app versions and manage maintenance mode.'),
  },
};

export const pageIds = Object.keys(pageTable) as PageId[];

export function isPageId(id: unknown): id is PageId {
  return typeof id === 'string' && Object.prototype.hasOwnProperty.call(pageTable, id);
}

/** The page that shows for an id: unknown ids show the dashboard. */
export function shownPage(id: string): PageId {
  return isPageId(id) ? id : 'dashboard';
}

/** The address of a page; an unknown id has the address "/". */
export function addressFor(id: string, args: AddressArgs = {}): string {
  return isPageId(id) ? pageTable[id].address(args) : '/';
}

export function needsSession(id: string): boolean {
  return isPageId(id) && pageTable[id].session;
}

/** The pages whose head says "index, follow"; every other page asks robots to stay away. */
export const indexablePages: ReadonlySet<string> = new Set(['dashboard', 'ipo-details', 'settings', 'login']);
