import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Navigator, type NavigatorHost } from '../frame/navigator';
import { cardPlace, isVisibleBox, settleExistingUser, startsBySelf, tourShownOn } from './rules';
import { SiteTour } from './SiteTour';

function memory(initial: Record<string, string>) {
  const data = { ...initial };
  return { data, storage: { read: (k: string) => data[k] ?? null, write: (k: string, v: string) => void (data[k] = v) } };
}

describe('when the tour starts by itself', () => {
  it.each([
    ['a first visit', {}, false, false],
    ['someone with a stored page', { currentPage: 'bids' }, false, true],
    ['someone with an ambient visit count', { vellora_ambient_visit_seed: '3' }, false, true],
    ['someone signed in', {}, true, true],
    ['someone who finished it', { siteTourCompleted: '1' }, false, true],
  ])('%s counts as toured: %s', (_who, stored, signedIn, done) => {
    const { data, storage } = memory(stored);
    expect(settleExistingUser(storage, signedIn)).toBe(done);
    expect(data.siteTourCompleted === '1').toBe(done);
  });

  it.each([
    ['dashboard', false, true],
    ['dashboard', true, false],
    ['settings', false, false],
    ['ipo-details', false, false],
  ])('on %s with the tour done=%s it opens by itself: %s', (page, done, opens) => {
    expect(startsBySelf(page, done)).toBe(opens);
  });

  it.each([
    ['login', false],
    ['otp', false],
    ['dashboard', true],
    ['settings', true],
  ])('shows on %s: %s', (page, shown) => {
    expect(tourShownOn(page)).toBe(shown);
  });
});

describe('where the card goes', () => {
  const view = { width: 1280, height: 800 };

  it.each([
    ['beside a sidebar entry, centred on it', { top: 100, left: 12, width: 216, height: 40 }, 'right', { top: 166, left: 244, centred: true }],
    ['beside a low entry, clamped above the bottom', { top: 760, left: 12, width: 216, height: 30 }, 'right', { top: 634, left: 244, centred: true }],
    ['below an entry with no room on the right', { top: 100, left: 1000, width: 200, height: 40 }, 'right', { top: 156, left: 944, centred: false }],
    ['under a tab row', { top: 120, left: 300, width: 400, height: 40 }, 'bottom', { top: 176, left: 300, centred: false }],
    ['above a tab row near the bottom', { top: 650, left: 300, width: 400, height: 40 }, 'bottom', { top: 434, left: 300, centred: false }],
  ] as const)('%s', (_name, box, placement, expected) => {
    expect(cardPlace(box, placement, view)).toEqual({ ...expected, width: 320 });
  });

  it('takes the full width less the margins on a narrow screen', () => {
    expect(cardPlace({ top: 100, left: 50, width: 200, height: 40 }, 'bottom', { width: 400, height: 700 })).toEqual({
      top: 156,
      left: 16,
      width: 368,
      centred: false,
    });
  });

  it.each([
    [{ top: 10, left: 10, width: 0, height: 20 }, false],
    [{ top: 10, left: -300, width: 260, height: 20 }, false],
    [{ top: 900, left: 10, width: 100, height: 20 }, false],
    [{ top: -10, left: -10, width: 30, height: 30 }, true],
  ])('%j is visible: %s', (box, visible) => {
    expect(isVisibleBox(box, { width: 1280, height: 800 })).toBe(visible);
  });
});

describe('the tour on screen', () => {
  const host = (path: string): NavigatorHost => ({
    path: () => path,
    pushState: () => undefined,
    replaceState: () => undefined,
    announce: () => undefined,
  });

  beforeEach(() => {
    localStorage.clear();
    vi.useFakeTimers();
  });
  afterEach(() => vi.useRealTimers());

  function renderTour(path: string) {
    const navigator = new Navigator(host(path));
    navigator.start();
    const view = render(<SiteTour navigator={navigator} />);
    return { navigator, ...view };
  }

  it('opens 600 ms after a new visitor reaches the dashboard; Escape closes it for good', () => {
    renderTour('/dashboard');
    act(() => vi.advanceTimersByTime(599));
    expect(screen.queryByRole('dialog')).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole('dialog', { name: 'Welcome to Vellora 👋' })).toHaveTextContent('1 of 10');
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(localStorage.getItem('siteTourCompleted')).toBe('1');
  });

  it('does not open when the page changes within the delay', () => {
    const { navigator } = renderTour('/dashboard');
    act(() => vi.advanceTimersByTime(300));
    act(() => navigator.go({ page: 'settings', navItem: 'settings' }));
    act(() => vi.advanceTimersByTime(1000));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('skips steps whose marker is missing after 7 tries and closes when the last one is gone', () => {
    renderTour('/settings');
    act(() => {
      window.dispatchEvent(new Event('startSiteTour'));
    });
    const frames = vi.spyOn(window, 'requestAnimationFrame');
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    // No element has a box in this document: every marker step gives up after its tries and the tour lands on "done".
    for (let i = 0; i < 200; i++) act(() => vi.advanceTimersByTime(20));
    expect(frames.mock.calls.length).toBe(6 * 8);
    expect(screen.getByRole('dialog', { name: 'You’re all set!' })).toHaveTextContent('10 of 10');
    fireEvent.keyDown(window, { key: 'ArrowLeft' });
    for (let i = 0; i < 200; i++) act(() => vi.advanceTimersByTime(20));
    // Going back over missing markers walks back to the first step rather than bouncing forward.
    expect(screen.getByRole('dialog', { name: 'Welcome to Vellora 👋' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Skip tour' }));
    expect(localStorage.getItem('siteTourCompleted')).toBe('1');
  });
});
