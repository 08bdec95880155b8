import { beforeEach, describe, expect, it } from 'vitest';
import { signIn as storeSession } from '../api/testing/tokens';
import { Navigator, type NavigatorHost } from './navigator';
import type { NavigateDetail } from './pages';

const future = () => Math.floor(Date.now() / 1000) + 3600;

interface FakeHost extends NavigatorHost {
  location: string;
  history: [kind: 'push' | 'replace', url: string][];
  announced: NavigateDetail[];
}

function fakeHost(start: string): FakeHost {
  const host: FakeHost = {
    location: start,
    history: [],
    announced: [],
    path: () => host.location,
    pushState: (_state, url) => {
      host.history.push(['push', url]);
      host.location = url;
    },
    replaceState: (_state, url) => {
      host.history.push(['replace', url]);
      host.location = url;
    },
    announce: (detail) => host.announced.push(detail),
  };
  return host;
}

function started(path: string): { nav: Navigator; host: FakeHost } {
  const host = fakeHost(path);
  const nav = new Navigator(host);
  nav.start();
  return { nav, host };
}

/** What the OTP page leaves behind before it hands over to the frame. */
function storeVerifiedToken(): void {
  storeSession({ sub: 'u1', exp: future() });
  localStorage.removeItem('auth');
}

describe('start-up', () => {
  it.each([
    // path, signed in, stored, shown page, nav item, address afterwards
    ['/accounts', false, {}, 'login', 'login', '/login'],
    ['/accounts', true, {}, 'accounts', 'accounts', '/accounts'],
    ['/accounts/edit/42', true, {}, 'accounts', 'accounts', '/accounts'],
    ['/apply', true, { currentPage: 'apply-ipo' }, 'apply-ipo', 'bids', '/apply'],
    ['/apply', false, { currentPage: 'apply-ipo' }, 'login', 'login', '/login'],
    ['/details/ABC', false, {}, 'ipo-details', 'dashboard', '/details/ABC'],
    ['/otp', false, {}, 'login', 'login', '/login'],
    ['/otp', false, { mobileNumber: '9876543210' }, 'otp', 'otp', '/otp'],
    ['/nowhere', false, {}, 'dashboard', 'dashboard', '/dashboard'],
  ])('%s (signed in: %s, %o) shows %s', (path, signedIn, stored, page, navItem, address) => {
    if (signedIn) storeSession({ sub: 'u1', exp: future() });
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    const { nav, host } = started(path);
    expect(nav.getState()).toMatchObject({ page, navItem });
    expect(host.location).toBe(address);
    expect(host.history.every(([kind]) => kind === 'replace')).toBe(true);
    expect(host.announced.at(-1)?.page).toBe(page);
    const remembered = page === 'login' || page === 'otp' ? ((stored as { currentPage?: string }).currentPage ?? null) : page;
    expect(localStorage.getItem('currentPage')).toBe(remembered);
  });

  it('keeps a signed-out protected address for after the sign-in', () => {
    localStorage.setItem('currentPage', 'apply-ipo');
    started('/apply');
    expect(localStorage.getItem('redirectAfterLogin')).toBe('apply-ipo');
    expect(localStorage.getItem('redirectAfterLoginNavItem')).toBe('bids');
  });

  it('reopens the IPO named by a details address', () => {
    const { nav } = started('/details/ABC');
    expect(nav.getState().ipo).toEqual({ symbol: 'ABC' });
  });

  it('reopens the bid named by an edit address, also after a sign-in it needed first', () => {
    storeSession({ sub: 'u1', exp: future() });
    const { nav, host } = started('/bids/edit/17');
    expect(nav.getState()).toMatchObject({ page: 'edit-bid', navItem: 'bids', bid: { id: '17' } });
    expect(host.location).toBe('/bids/edit/17');

    localStorage.clear();
    const out = started('/bids/edit/18');
    expect(out.nav.getState().page).toBe('login');
    out.nav.startSignIn('9876543210');
    storeVerifiedToken();
    out.nav.signInCompleted();
    expect(out.nav.getState()).toMatchObject({ page: 'edit-bid', navItem: 'bids', bid: { id: '18' } });
    expect(out.host.location).toBe('/bids/edit/18');
  });
});

describe('sign-in hand-over', () => {
  it('opens the page asked for by address, with its nav item, after the code', () => {
    const { nav, host } = started('/accounts');
    nav.startSignIn('9876543210');
    expect(nav.getState()).toMatchObject({ page: 'otp', mobile: '9876543210' });
    expect(host.location).toBe('/otp');

    storeVerifiedToken();
    nav.signInCompleted();
    expect(nav.getState()).toMatchObject({ page: 'accounts', navItem: 'accounts' });
    expect(host.location).toBe('/accounts');
    expect(host.history.at(-1)).toEqual(['push', '/accounts']);
    expect(localStorage.getItem('auth')).toBe('1');
    expect(localStorage.getItem('currentPage')).toBe('accounts');
    expect(localStorage.getItem('redirectAfterLogin')).toBeNull();
    expect(localStorage.getItem('redirectAfterLoginNavItem')).toBeNull();
  });

  it('prefers the pending navigation of the login prompt, with its IPO and payload', () => {
    const { nav, host } = started('/dashboard');
    nav.go({ page: 'apply-ipo', navItem: 'bids', ipoData: { symbol: 'ABC', name: 'Abc Ltd' } });
    expect(nav.getState()).toMatchObject({ page: 'dashboard', loginPromptOpen: true });
    expect(host.location).toBe('/dashboard');

    nav.continueToLogin();
    expect(nav.getState()).toMatchObject({ page: 'login', loginPromptOpen: false });
    expect(localStorage.getItem('redirectAfterLogin')).toBe('apply-ipo');
    nav.startSignIn('9876543210');
    storeVerifiedToken();
    nav.signInCompleted();
    expect(nav.getState()).toMatchObject({ page: 'apply-ipo', navItem: 'bids', applyIpo: { symbol: 'ABC' } });
    expect(host.location).toBe('/apply');
  });

  it('drops the pending navigation on Cancel and changes nothing else', () => {
    const { nav, host } = started('/dashboard');
    nav.go({ page: 'accounts', navItem: 'accounts' });
    nav.cancelLoginPrompt();
    expect(nav.getState()).toMatchObject({ page: 'dashboard', pending: null, loginPromptOpen: false });
    expect(host.history).toEqual([]);
    storeVerifiedToken();
    nav.signInCompleted();
    expect(nav.getState().page).toBe('dashboard');
  });
});

describe('navigate handling', () => {
  beforeEach(() => {
    storeSession({ sub: 'u1', exp: future() });
  });

  it.each([
    [{ page: 'edit-account', navItem: 'accounts', payload: { accountId: 42, account: { id: 42 } } }, '/accounts/edit/42'],
    [{ page: 'edit-account', navItem: 'accounts', payload: { account: { id: 7 } } }, '/accounts/edit/7'],
    [{ page: 'edit-account', navItem: 'accounts' }, '/accounts/edit/new'],
    [{ page: 'view-bid', navItem: 'bids', payload: { bidId: 'B9' } }, '/bids/view/B9'],
    [{ page: 'edit-bid', navItem: 'bids', payload: { bid: { id: 5 } } }, '/bids/edit/5'],
    [{ page: 'ipo-details', ipoData: { symbol: 'ABC' } }, '/details/ABC'],
    [{ page: 'ipo-details', ipoData: { isin: 'INE000X01010' } }, '/details/INE000X01010'],
    [{ page: 'no-such-page' }, '/'],
  ])('%o goes to %s', (detail, address) => {
    const { nav, host } = started('/dashboard');
    nav.go(detail);
    expect(host.location).toBe(address);
    expect(host.announced.at(-1)).toEqual(detail);
  });

  it('reads the account from storage when the payload has none, and ignores broken JSON', () => {
    const { nav } = started('/dashboard');
    localStorage.setItem('selectedAccountForEdit', JSON.stringify({ id: 3, name: 'Asha' }));
    nav.go({ page: 'edit-account', navItem: 'accounts', payload: { accountId: 3 } });
    expect(nav.getState().account).toEqual({ id: 3, name: 'Asha' });
    localStorage.setItem('selectedAccountForEdit', '{broken');
    nav.go({ page: 'edit-account', navItem: 'accounts', payload: { accountId: 4 } });
    expect(nav.getState()).toMatchObject({ page: 'edit-account', accountId: 4, account: null });
  });

  it('never stores the sign-in pages as the page to come back to', () => {
    const { nav } = started('/dashboard');
    nav.go({ page: 'bids', navItem: 'bids' });
    nav.go({ page: 'login' });
    expect(localStorage.getItem('currentPage')).toBe('bids');
  });

  it('corrects the address of a history step in place, so forward history survives', () => {
    const { nav, host } = started('/dashboard');
    host.location = '/admin/app-version';
    nav.handlePopState();
    expect(nav.getState()).toMatchObject({ page: 'dashboard', navItem: 'dashboard' });
    expect(host.history.at(-1)).toEqual(['replace', '/dashboard']);
  });
});

describe('end of session', () => {
  it('session expired: cleanup, login page, prompt closed, notice open, preferences kept', () => {
    storeSession({ sub: 'u1', exp: future() });
    localStorage.setItem('adminUserFilter', '__all__');
    localStorage.setItem('confidentialModePrefs', '{"enabled":true}');
    const { nav, host } = started('/bids');
    nav.openLoginPrompt(new CustomEvent('showLoginPrompt', { detail: { page: 'accounts' } }));
    nav.sessionExpired();
    expect(nav.getState()).toMatchObject({
      page: 'login',
      loginPromptOpen: false,
      pending: null,
      sessionExpiredOpen: true,
    });
    expect(host.history.at(-1)).toEqual(['replace', '/login']);
    expect(localStorage.getItem('authToken')).toBeNull();
    expect(localStorage.getItem('adminUserFilter')).toBeNull();
    expect(localStorage.getItem('confidentialModePrefs')).toBe('{"enabled":true}');
  });

  it('back actions lead where each page belongs', () => {
    storeSession({ sub: 'u1', exp: future() });
    const { nav } = started('/dashboard');
    const cases: [string, string][] = [
      ['ipo-details', 'dashboard'],
      ['add-accounts', 'accounts'],
      ['edit-account', 'accounts'],
      ['apply-ipo', 'bids'],
      ['edit-bid', 'bids'],
      ['view-bid', 'bids'],
      ['admin-users', 'profile'],
      ['gmp', 'dashboard'],
      ['app-version', 'dashboard'],
    ];
    for (const [page, target] of cases) {
      nav.back(page);
      expect(nav.getState().page, page).toBe(target);
    }
  });
});
