import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { settings } from '../config';
import { signIn as storeSession } from '../api/testing/tokens';
import { Frame, type PageProps, type PageRegistry } from './Frame';
import { Navigator } from './navigator';
import { pageIds, type PageId } from './pages';

function registry(overrides: Partial<Record<PageId, PageRegistry[PageId]>>): PageRegistry {
  const all = Object.fromEntries(pageIds.map((id) => [id, null])) as Record<PageId, PageRegistry[PageId]>;
  return { ...all, ...overrides };
}

const named = (text: string) =>
  function NamedPage({ page }: PageProps) {
    return <h1>{`${text} (${page})`}</h1>;
  };

function mount(path: string, pages: PageRegistry) {
  window.history.replaceState(null, '', path);
  const navigator = new Navigator();
  navigator.start();
  render(<Frame navigator={navigator} pages={pages} />);
  return navigator;
}

const future = () => Math.floor(Date.now() / 1000) + 3600;

describe('frame', () => {
  it('keeps signed-out users out through the login prompt', async () => {
    const user = userEvent.setup();
    mount('/dashboard', registry({ dashboard: named('Dashboard'), login: named('Login'), accounts: named('Accounts') }));
    expect(screen.getByRole('heading', { name: 'Dashboard (dashboard)' })).toBeInTheDocument();
    expect(document.title).toBe('Dashboard - Vellora');
    expect(document.querySelector('meta[name="robots"]')).toHaveAttribute('content', 'index, follow');
    expect(document.querySelector('link[rel="canonical"]')).toHaveAttribute('href', `${settings.publicPortalUrl}/dashboard`);

    await user.click(screen.getByRole('button', { name: 'Accounts' }));
    const prompt = screen.getByRole('dialog', { name: 'Authentication Required' });
    await user.click(within(prompt).getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(window.location.pathname).toBe('/dashboard');

    await user.click(screen.getByRole('button', { name: 'Accounts' }));
    await user.click(screen.getByRole('button', { name: 'Continue to Login' }));
    expect(await screen.findByRole('heading', { name: 'Login (login)' })).toBeInTheDocument();
    expect(window.location.pathname).toBe('/login');
    expect(localStorage.getItem('redirectAfterLogin')).toBe('accounts');
    expect(localStorage.getItem('redirectAfterLoginNavItem')).toBe('accounts');
    // The sign-in pages take the whole window.
    expect(screen.queryByRole('complementary', { name: 'Main navigation' })).not.toBeInTheDocument();
  });

  it('draws nothing for a page without a component, and names it in the head', () => {
    storeSession({ sub: 'u1', exp: future() });
    mount('/bids', registry({}));
    expect(screen.getByRole('main').firstElementChild).toBeEmptyDOMElement();
    expect(document.title).toBe('My Bids - Vellora');
    expect(document.querySelector('meta[name="robots"]')).toHaveAttribute('content', 'noindex, nofollow');
    expect(screen.getByRole('button', { name: 'IPO Bids' })).toHaveAttribute('aria-current', 'page');
  });

  it.each([
    ['an administrator', settings.adminMobiles[0] ?? '', true],
    ['an ordinary user', '9999999999', false],
  ])('shows %s the matching sidebar', (_who, mobile, admin) => {
    storeSession({ sub: 'u1', exp: future() }, mobile);
    mount('/dashboard', registry({}));
    expect(screen.queryByRole('button', { name: 'IPO Management' }) !== null).toBe(admin);
    expect(screen.queryByRole('link', { name: /App Store/ }) !== null).toBe(!admin);
    expect(screen.getByRole('button', { name: 'Logout' })).toBeInTheDocument();
  });

  it('opens the administrators group by itself on one of its pages; its button still closes it', async () => {
    const user = userEvent.setup();
    storeSession({ sub: 'u1', exp: future() }, settings.adminMobiles[0]);
    mount('/dashboard', registry({}));
    const group = screen.getByRole('button', { name: 'IPO Management' });
    expect(group).toHaveAttribute('aria-expanded', 'false');
    act(() => {
      window.dispatchEvent(new CustomEvent('navigate', { detail: { page: 'gmp', navItem: 'gmp' } }));
    });
    expect(group).toHaveAttribute('aria-expanded', 'true');
    expect(screen.getByRole('button', { name: 'GMP' })).toHaveAttribute('aria-current', 'page');
    await user.click(group);
    expect(screen.queryByRole('button', { name: 'GMP' })).not.toBeInTheDocument();
  });

  it('ends an expired session with one notice on the login page', () => {
    storeSession({ sub: 'u1', exp: future() });
    mount('/bids', registry({ login: named('Login') }));
    act(() => {
      window.dispatchEvent(new Event('session-expired'));
      window.dispatchEvent(new Event('session-expired'));
    });
    expect(screen.getAllByRole('dialog', { name: 'Session Expired' })).toHaveLength(1);
    expect(window.location.pathname).toBe('/login');
    expect(localStorage.getItem('authToken')).toBeNull();
  });

  it('replaces the portal with the error screen when a page fails to draw', async () => {
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    function Broken(): never {
      throw new Error('boom');
    }
    mount('/dashboard', registry({ dashboard: Broken }));
    expect(await screen.findByRole('heading', { name: 'Something went wrong' })).toBeInTheDocument();
    expect(screen.getByText('Please reload the page to continue. If this keeps happening, contact support.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Reload page' })).toBeInTheDocument();
    expect(screen.queryByRole('complementary')).not.toBeInTheDocument();
    quiet.mockRestore();
  });
});
