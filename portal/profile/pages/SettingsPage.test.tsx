import { act, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent } from '@testing-library/react';
import SettingsPage from './SettingsPage';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function open() {
  render(<SettingsPage />);
  expect(screen.getByText('Loading settings...')).toBeInTheDocument();
  act(() => vi.advanceTimersByTime(2000));
}

const tab = (name: string) => screen.getByRole('tab', { name });

describe('settings page', () => {
  it('lists the UPI apps with their count, without paging for 30 rows', () => {
    open();
    expect(screen.getByRole('heading', { name: 'Popular UPI Apps (30)' })).toBeInTheDocument();
    expect(within(screen.getByRole('table')).getAllByRole('row')).toHaveLength(31);
    expect(screen.getByRole('cell', { name: '@okhdfcbank, @okaxis , @oksbi, @okicici' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Next' })).toBeNull();
  });

  it('opens one help answer at a time and closes it again', () => {
    open();
    fireEvent.click(tab('Help'));
    const first = screen.getByRole('button', { name: 'How do I sign up on Vellora?' });
    const second = screen.getByRole('button', { name: 'What is GMP?' });
    fireEvent.click(first);
    expect(first).toHaveAttribute('aria-expanded', 'true');
    fireEvent.click(second);
    expect(first).toHaveAttribute('aria-expanded', 'false');
    expect(second).toHaveAttribute('aria-expanded', 'true');
    fireEvent.click(second);
    expect(second).toHaveAttribute('aria-expanded', 'false');
    expect(screen.getByText('For any Query Email Us and get help').closest('a')).toHaveAttribute('href', expect.stringMatching(/^mailto:/));
  });

  it.each([
    ['Privacy Policy', '16) Contact Us'],
    ['Disclaimer', 'Last Updated'],
    ['Terms and Conditions', 'Severability'],
  ])('shows the %s text', (name, expected) => {
    open();
    fireEvent.click(tab(name));
    expect(screen.getByRole('heading', { name, level: 2 })).toBeInTheDocument();
    expect(screen.getByText(new RegExp(expected.replace(/[()]/g, '\\$&')))).toBeInTheDocument();
  });

  it('replays the tour on the dashboard: navigate first, the tour 350 ms later', () => {
    const seen: string[] = [];
    const onNavigate = (e: Event) => seen.push(`navigate ${(e as CustomEvent<{ page: string }>).detail.page}`);
    const onTour = () => seen.push('startSiteTour');
    window.addEventListener('navigate', onNavigate);
    window.addEventListener('startSiteTour', onTour);
    try {
      open();
      fireEvent.click(tab('Site Tour'));
      fireEvent.click(screen.getByRole('button', { name: 'Start Tour' }));
      expect(seen).toEqual(['navigate dashboard']);
      act(() => vi.advanceTimersByTime(349));
      expect(seen).toEqual(['navigate dashboard']);
      act(() => vi.advanceTimersByTime(1));
      expect(seen).toEqual(['navigate dashboard', 'startSiteTour']);
    } finally {
      window.removeEventListener('navigate', onNavigate);
      window.removeEventListener('startSiteTour', onTour);
    }
  });
});
