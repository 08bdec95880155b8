// The frame's navigation: which page shows, with what arguments, the address bar and history in step with it,
// and the sign-in hand-over. Kept apart from React so every rule runs in tests without rendering.
import { logger } from '../api/log';
import { isSignedIn, markSignedIn, rememberedMobile, sessionCleanup } from '../api/session';
import { readLocal, removeLocal, writeLocal } from '../api/storage';
import { localKeys } from '../api/storageKeys';
import { pageFromPopAddress, pageFromStartAddress, popNavItem, redirectNavItem } from './address';
import { applyPageMeta, isIndexable } from './head';
import {
  addressFor,
  isPageId,
  navigateEvent,
  needsSession,
  pageTable,
  shownPage,
  type IpoRef,
  type NavigateDetail,
  type NavigatePayload,
} from './pages';

const storage = {
  currentPage: localKeys.currentPage,
  redirect: localKeys.redirectAfterLogin,
  redirectNavItem: localKeys.redirectAfterLoginNavItem,
  selectedAccount: localKeys.selectedAccountForEdit,
} as const;

export interface FrameState {
  /** The page id as asked for; an id the table does not know shows the dashboard. */
  page: string;
  navItem: string;
  /** The IPO of `ipo-details`. */
  ipo: IpoRef | null;
  /** The IPO of `apply-ipo` (none when the form opens without one). */
  applyIpo: IpoRef | null;
  accountId: string | number | null;
  account: unknown;
  targetUserId: string | number | null;
  targetUserLabel: string;
  bid: unknown;
  bidId: string | number | null;
  /** The number being signed in. */
  mobile: string;
  pending: NavigateDetail | null;
  loginPromptOpen: boolean;
  sessionExpiredOpen: boolean;
}

/** What the navigator needs from the browser; tests give it fakes. */
export interface NavigatorHost {
  path(): string;
  pushState(state: unknown, url: string): void;
  replaceState(state: unknown, url: string): void;
  /** Raises "navigate" for the rest of the portal (the sidebar, pages). */
  announce(detail: NavigateDetail): void;
}

export const browserHost: NavigatorHost = {
  path: () => window.location.pathname,
  pushState: (state, url) => window.history.pushState(state, '', url),
  replaceState: (state, url) => window.history.replaceState(state, '', url),
  announce: (detail) => window.dispatchEvent(new CustomEvent<NavigateDetail>(navigateEvent, { detail })),
};

const log = logger('');

function initialState(): FrameState {
  return {
    page: 'dashboard',
    navItem: 'dashboard',
    ipo: null,
    applyIpo: null,
    accountId: null,
    account: null,
    targetUserId: null,
    targetUserLabel: '',
    bid: null,
    bidId: null,
    mobile: rememberedMobile(),
    pending: null,
    loginPromptOpen: false,
    sessionExpiredOpen: false,
  };
}

function parseStoredAccount(): unknown {
  const text = readLocal(storage.selectedAccount);
  if (!text) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

type HistoryMode = 'push' | 'replace';

export class Navigator {
  private state: FrameState = initialState();
  private readonly listeners = new Set<() => void>();
  // Set while the navigator raises "navigate" itself, so its own listener does not handle the event twice.
  private announcing = false;

  constructor(private readonly host: NavigatorHost = browserHost) {}

  getState = (): FrameState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(patch: Partial<FrameState>): void {
    this.state = { ...this.state, ...patch };
    this.listeners.forEach((listener) => listener());
  }

  /** The address of the page on screen, built from its IPO and arguments. */
  currentAddress(): string {
    return this.addressOf(this.state.page);
  }

  private addressOf(page: string): string {
    const s = this.state;
    const ipo = page === 'apply-ipo' ? s.applyIpo : s.ipo;
    const payload: NavigatePayload = { bid: s.bid };
    if (s.accountId !== null) payload.accountId = s.accountId;
    if (s.account !== null && s.account !== undefined) payload.account = s.account;
    if (s.bidId !== null) payload.bidId = s.bidId;
    return addressFor(page, { ipo, payload });
  }

  private show(page: string, navItem: string): void {
    this.set({ page, navItem });
    const shown = shownPage(page);
    const info = pageTable[shown];
    const args = { ipo: this.state.ipo };
    applyPageMeta({
      title: info.title?.(args),
      description: info.description?.(args),
      path: this.addressOf(page),
      indexable: isIndexable(shown),
    });
  }

  private remember(page: string): void {
    if (page !== 'login' && page !== 'otp') writeLocal(storage.currentPage, page);
  }

  private syncAddress(mode: HistoryMode): void {
    const address = this.currentAddress();
    if (address === this.host.path()) return;
    if (mode === 'push') this.host.pushState({ page: this.state.page, ipoData: this.state.ipo }, address);
    else this.host.replaceState({ page: this.state.page }, address);
  }

  private announce(detail: NavigateDetail): void {
    this.announcing = true;
    try {
      this.host.announce(detail);
    } finally {
      this.announcing = false;
    }
  }

  private keepRedirect(page: string, navItem: string): void {
    writeLocal(storage.redirect, page);
    writeLocal(storage.redirectNavItem, navItem);
  }

  private toLogin(mode: HistoryMode): void {
    this.show('login', 'login');
    this.syncAddress(mode);
    this.announce({ page: 'login', navItem: 'login' });
  }

  /** Arguments a navigation carries to its page (steps 2 to 4 of handling a navigate event). */
  private applyArguments(detail: NavigateDetail): void {
    const { page, payload } = detail;
    const ipoData = detail.ipoData ?? null;
    const patch: Partial<FrameState> = {};
    if (page === 'edit-account' && payload) {
      patch.accountId = payload.accountId ?? null;
      patch.account = payload.account ?? parseStoredAccount();
    }
    if (page === 'add-accounts') {
      patch.targetUserId = payload?.targetUserId ?? null;
      patch.targetUserLabel = payload?.targetUserLabel ?? '';
    }
    if (payload?.bid !== undefined) patch.bid = payload.bid;
    if (page === 'view-bid' && payload?.bidId !== undefined) patch.bidId = payload.bidId;
    if (page === 'ipo-details' && ipoData) patch.ipo = ipoData;
    if (page === 'apply-ipo') patch.applyIpo = ipoData;
    this.set(patch);
  }

  /** Chooses the first page from the address the document was opened with. */
  start(): void {
    const path = this.host.path();
    const { page, ipoSymbol, bidId } = pageFromStartAddress(path, {
      mobileNumber: rememberedMobile() || null,
      currentPage: readLocal(storage.currentPage),
    });
    if (ipoSymbol !== undefined) this.set({ ipo: { symbol: ipoSymbol } });
    if (bidId !== undefined) this.set({ bid: { id: bidId } });
    if (isSignedIn() || !needsSession(page)) {
      const navItem = pageTable[page].navItem;
      this.show(page, navItem);
      this.remember(page);
      this.syncAddress('replace');
      this.announce({ page, navItem, ipoData: this.state.ipo });
      return;
    }
    this.keepRedirect(page, redirectNavItem(page));
    this.toLogin('replace');
  }

  /** A "navigate" event raised by anyone but the navigator itself. */
  handleNavigateEvent = (event: Event): void => {
    if (this.announcing) return;
    const detail = (event as CustomEvent<NavigateDetail | null>).detail;
    if (!detail || typeof detail.page !== 'string') return;
    this.navigate(detail, 'push', false);
  };

  private navigate(detail: NavigateDetail, mode: HistoryMode, announce: boolean): void {
    const { page } = detail;
    if (needsSession(page) && !isSignedIn()) {
      log.info(`Access to protected page ${page} blocked. Showing login required prompt.`);
      this.set({ pending: { ...detail }, loginPromptOpen: true });
      return;
    }
    this.applyArguments(detail);
    this.show(page, detail.navItem ?? (isPageId(page) ? pageTable[page].navItem : 'dashboard'));
    this.remember(page);
    this.syncAddress(mode);
    if (announce) this.announce(detail);
  }

  /** Pages, the sidebar and the frame all go through here (it raises "navigate"). */
  go(detail: NavigateDetail): void {
    this.navigate(detail, 'push', true);
  }

  /** A step back or forward in the browser history. */
  handlePopState = (): void => {
    const path = this.host.path();
    const { page, ipoSymbol, bidId } = pageFromPopAddress(path);
    if (ipoSymbol !== undefined) this.set({ ipo: { symbol: ipoSymbol } });
    if (bidId !== undefined) this.set({ bid: { id: bidId } });
    if (needsSession(page) && !isSignedIn()) {
      this.keepRedirect(page, redirectNavItem(page));
      this.toLogin('replace');
      return;
    }
    const navItem = popNavItem(page);
    this.show(page, navItem);
    this.remember(page);
    // Correct the address in place: a push here would cut off the forward history the user is stepping through.
    this.syncAddress('replace');
    this.announce({ page, navItem, ipoData: page === 'ipo-details' ? this.state.ipo : null });
  };

  openLoginPrompt = (event: Event): void => {
    const detail = (event as CustomEvent<NavigateDetail | null>).detail;
    this.set({ pending: detail && typeof detail.page === 'string' ? { ...detail } : null, loginPromptOpen: true });
  };

  continueToLogin = (): void => {
    const { pending } = this.state;
    this.set({ loginPromptOpen: false });
    if (pending) this.keepRedirect(pending.page, pending.navItem ?? 'dashboard');
    this.toLogin('push');
  };

  cancelLoginPrompt = (): void => {
    this.set({ loginPromptOpen: false, pending: null });
  };

  closeSessionExpired = (): void => {
    this.set({ sessionExpiredOpen: false });
  };

  /** The login page had a code sent to `mobile`. */
  startSignIn = (mobile: string): void => {
    this.set({ mobile });
    this.show('otp', 'otp');
    this.syncAddress('push');
    this.announce({ page: 'otp', navItem: 'otp' });
  };

  /** "Change number" on the OTP page, or an OTP page without a usable number. */
  changeNumber = (): void => {
    this.toLogin('push');
  };

  /** The OTP page stored the session token. */
  signInCompleted = (): void => {
    log.info('OTP verified');
    markSignedIn();
    let target: NavigateDetail;
    const { pending } = this.state;
    if (pending) {
      target = { ...pending, navItem: pending.navItem ?? 'dashboard' };
      this.set({ pending: null });
    } else {
      const stored = readLocal(storage.redirect);
      target = stored
        ? { page: stored, navItem: readLocal(storage.redirectNavItem) ?? 'dashboard' }
        : { page: 'dashboard', navItem: 'dashboard' };
    }
    removeLocal(storage.redirect);
    removeLocal(storage.redirectNavItem);
    this.navigate(target, 'push', true);
  };

  logout = (): void => {
    sessionCleanup();
    this.toLogin('push');
  };

  sessionExpired = (): void => {
    sessionCleanup();
    this.set({ loginPromptOpen: false, pending: null });
    this.toLogin('replace');
    this.set({ sessionExpiredOpen: true });
  };

  /** Where each page's back action leads. */
  back(page: string): void {
    switch (page) {
      case 'ipo-details':
        this.go({ page: 'dashboard', navItem: 'dashboard' });
        return;
      case 'add-accounts':
      case 'edit-account':
        this.set({ targetUserId: null, targetUserLabel: '' });
        this.go({ page: 'accounts', navItem: 'accounts' });
        return;
      case 'apply-ipo':
      case 'edit-bid':
      case 'view-bid':
        this.go({ page: 'bids', navItem: 'bids' });
        return;
      case 'admin-users':
        this.go({ page: 'profile', navItem: 'profile' });
        return;
      default:
        this.go({ page: 'dashboard', navItem: 'dashboard' });
    }
  }
}
