// The portal's root: the page on screen with the sidebar and mobile header around it, the login prompt, the
// session-expired notice and the error screen.
import { Suspense, useCallback, useEffect, useMemo, useState, useSyncExternalStore, type ComponentType, type ReactNode } from 'react';
import { isAdmin, isSignedIn } from '../api/session';
import { sessionExpiredEvent } from '../api/http';
import { ErrorScreen } from './ErrorScreen';
import { FrameDialog } from './FrameDialog';
import { ClockIcon, LockIcon, MenuIcon } from './icons';
import { Logo } from './Logo';
import { Sidebar } from './Sidebar';
import type { Navigator } from './navigator';
import { logoutEvent, navigateEvent, shownPage, showLoginPromptEvent, type IpoRef, type NavigateDetail, type PageId } from './pages';
import './frame.css';

/** What the frame hands every page. Pages read the fields that concern them. */
export interface PageProps {
  /** The page id as asked for (an unknown id shows the dashboard). */
  page: string;
  navItem: string;
  /** `ipo-details`: the IPO shown; `apply-ipo`: the IPO applied for, none when the form opens without one. */
  ipo: IpoRef | null;
  accountId: string | number | null;
  account: unknown;
  targetUserId: string | number | null;
  targetUserLabel: string;
  bid: unknown;
  bidId: string | number | null;
  /** `otp`: the mobile number the code was sent to. */
  mobile: string;
  /** The page's back action (also taken after a completed application or edit). */
  onBack: () => void;
  /** `ipo-details`: apply for this IPO. */
  onApply: (ipo: IpoRef) => void;
  /** `accounts`: open an account for editing. */
  onEditAccount: (accountId: string | number, account: unknown) => void;
  /** `login`: a code was sent to this number. */
  onCodeSent: (mobile: string) => void;
  /** `otp`: back to the number entry. */
  onChangeNumber: () => void;
  /** `otp`: the session token is stored. */
  onSignedIn: () => void;
}

/** Page id → its lazily loaded component; null while a page has no component yet (nothing is drawn). */
export type PageRegistry = Readonly<Record<PageId, ComponentType<PageProps> | null>>;

const fullWidthPages = new Set(['login', 'otp']);

export interface FrameProps {
  navigator: Navigator;
  pages: PageRegistry;
  /** The confidential mode switch for the sidebar footer. */
  confidentialSwitch?: ReactNode;
  /** The notification bell for the sidebar's logo row. */
  notificationBell?: ReactNode;
}

export function Frame({ navigator, pages, confidentialSwitch, notificationBell }: FrameProps) {
  const state = useSyncExternalStore(navigator.subscribe, navigator.getState);
  const [menuOpen, setMenuOpen] = useState(false);

  useEffect(() => {
    const onNavigate = (event: Event) => {
      setMenuOpen(false);
      navigator.handleNavigateEvent(event);
    };
    const onLogout = () => navigator.logout();
    const onExpired = () => navigator.sessionExpired();
    window.addEventListener(navigateEvent, onNavigate);
    window.addEventListener('popstate', navigator.handlePopState);
    window.addEventListener(showLoginPromptEvent, navigator.openLoginPrompt);
    window.addEventListener(logoutEvent, onLogout);
    window.addEventListener(sessionExpiredEvent, onExpired);
    return () => {
      window.removeEventListener(navigateEvent, onNavigate);
      window.removeEventListener('popstate', navigator.handlePopState);
      window.removeEventListener(showLoginPromptEvent, navigator.openLoginPrompt);
      window.removeEventListener(logoutEvent, onLogout);
      window.removeEventListener(sessionExpiredEvent, onExpired);
    };
  }, [navigator]);

  const go = useCallback((detail: NavigateDetail) => navigator.go(detail), [navigator]);
  const page = state.page;
  const pageProps: PageProps = useMemo(
    () => ({
      page,
      navItem: state.navItem,
      ipo: page === 'apply-ipo' ? state.applyIpo : state.ipo,
      accountId: state.accountId,
      account: state.account,
      targetUserId: state.targetUserId,
      targetUserLabel: state.targetUserLabel,
      bid: state.bid,
      bidId: state.bidId,
      mobile: state.mobile,
      onBack: () => navigator.back(page),
      onApply: (ipo) => go({ page: 'apply-ipo', navItem: 'bids', ipoData: ipo }),
      onEditAccount: (accountId, account) =>
        go({ page: 'edit-account', navItem: 'accounts', payload: { accountId, account } }),
      onCodeSent: navigator.startSignIn,
      onChangeNumber: navigator.changeNumber,
      onSignedIn: navigator.signInCompleted,
    }),
    [state, page, navigator, go],
  );

  const PageComponent = pages[shownPage(page)];
  const content = (
    <div key={page} className="v-page-enter">
      <Suspense fallback={null}>{PageComponent ? <PageComponent {...pageProps} /> : null}</Suspense>
    </div>
  );
  const signedIn = isSignedIn();
  const admin = signedIn && isAdmin();

  return (
    <ErrorScreen>
      {fullWidthPages.has(page) ? (
        <main className="v-frame-full">{content}</main>
      ) : (
        <div className="v-frame">
          <header className="v-mobile-header">
            <button
              type="button"
              className="v-mobile-header__menu"
              aria-label="Open navigation menu"
              aria-expanded={menuOpen}
              onClick={() => setMenuOpen(true)}
            >
              <MenuIcon />
            </button>
            <Logo />
          </header>
          <Sidebar
            navItem={state.navItem}
            signedIn={signedIn}
            admin={admin}
            open={menuOpen}
            confidentialSwitch={confidentialSwitch}
            bell={notificationBell}
          />
          {menuOpen && <div className="v-sidebar-backdrop" aria-hidden="true" onClick={() => setMenuOpen(false)} />}
          <main className="v-frame-main">{content}</main>
        </div>
      )}
      {state.loginPromptOpen && (
        <FrameDialog
          icon={<LockIcon />}
          title="Authentication Required"
          message="Please sign in to access your Accounts, Bids, and Allotment details."
          confirmLabel="Continue to Login"
          cancelLabel="Cancel"
          onConfirm={navigator.continueToLogin}
          onCancel={navigator.cancelLoginPrompt}
        />
      )}
      {state.sessionExpiredOpen && (
        <FrameDialog
          icon={<ClockIcon />}
          title="Session Expired"
          message="Your session has expired. Please log in again to continue."
          confirmLabel="Continue to Login"
          cancelLabel="Cancel"
          onConfirm={navigator.closeSessionExpired}
          onCancel={navigator.closeSessionExpired}
        />
      )}
    </ErrorScreen>
  );
}
