import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ipoList } from '../../core/api/testing/records';
import { serviceFake, type FakeReply } from '../../core/api/testing/serviceFake';
import { signIn } from '../../core/api/testing/tokens';
import * as model from './model';
import { Dashboard } from './Dashboard';

vi.mock('./model', async (importOriginal) => {
  const original = await importOriginal<typeof import('./model')>();
  return { ...original, sectionTitle: vi.fn(original.sectionTitle) };
});

// 16:59:50 India time on Tuesday 12 Aug 2025.
const NOW = Date.UTC(2025, 7, 12, 11, 29, 50);

const lastDay = {
  gmp: { gmp_value: 12, gmP_percentage: 10.91 },
  lotSize: 130,
  ipoId: 1,
  symbol: 'LASTDAY',
  name: 'Last Day Ltd',
  exchange: 'NSE',
  status: 'Open',
  biddingStartDate: '2025-08-08',
  biddingEndDate: '2025-08-12',
  minPrice: 100,
  maxPrice: 110,
  minBidQuantity: 130,
};
const openLater = { ...lastDay, ipoId: 2, symbol: 'LATER', name: '<img src=x onerror=alert(1)>', biddingEndDate: '2025-08-14' };
const upcoming = { ipoId: 3, symbol: 'SOON', name: 'Soon Ltd', exchange: 'BSE', subType: 'SME', status: 'Upcoming', biddingStartDate: '2025-08-20', biddingEndDate: '2025-08-22' };
const closed = { ipoId: 4, symbol: 'GONE', name: 'Gone Ltd', exchange: 'NSE', biddingStartDate: '2025-08-01', biddingEndDate: '2025-08-05', listingPrice: 540, listingPrice_Percentage: 18.42 };

function stubService(answers: { open?: FakeReply | (() => FakeReply); upcoming?: FakeReply; closed?: FakeReply }) {
  const open = answers.open;
  const service = serviceFake({
    'GET ipo/:id/subscription': { body: { data: { summary: { totalTimes: 12.45, retailTimes: 8.1 } } } },
    'GET ipo/ClosedIPO': answers.closed ?? { body: ipoList([closed]) },
    'GET ipo/CurrentUpcomingIPO': (request) =>
      request.query.get('status') === 'Upcoming'
        ? (answers.upcoming ?? { body: ipoList([upcoming]) })
        : ((typeof open === 'function' ? open() : open) ?? { body: ipoList([lastDay, openLater]) }),
  });
  return service.paths;
}

beforeEach(() => {
  // The clock and the page's intervals are driven by the tests; promises and React's scheduler stay real.
  vi.useFakeTimers({ toFake: ['Date', 'setInterval', 'clearInterval'] });
  vi.setSystemTime(NOW);
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: 800 });
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const tab = (name: RegExp) => screen.getByRole('tab', { name });

describe('IPO dashboard', () => {
  it('loads the active lists together, then the closed list, and draws the tabs', async () => {
    const paths = stubService({});
    render(<Dashboard />);
    expect(screen.getByLabelText('Loading IPOs')).toBeInTheDocument();
    expect(await screen.findByRole('tab', { name: 'Open IPO (2)' })).toHaveAttribute('aria-selected', 'true');
    expect(await screen.findByRole('tab', { name: 'Closed IPO (1)' })).toBeInTheDocument();
    expect(tab(/Upcoming/)).toHaveAccessibleName('Upcoming IPO (1)');
    expect(paths().filter((p) => !p.endsWith('/subscription'))).toEqual([
      'ipo/CurrentUpcomingIPO?limit=100&status=Open',
      'ipo/CurrentUpcomingIPO?limit=100&status=Upcoming',
      'ipo/ClosedIPO?limit=100',
    ]);
    // Subscription figures are read for open and closed cards only, never for an upcoming one.
    const card = screen.getByRole('article', { name: 'Last Day Ltd (NSE)' });
    expect(await within(card).findByText('12.45x')).toBeInTheDocument();
    expect(within(card).getByText('· Retail 8.10x')).toBeInTheDocument();
    expect(paths().filter((p) => p.endsWith('/subscription')).sort()).toEqual(['ipo/1/subscription', 'ipo/2/subscription']);
    expect(screen.getByRole('heading', { name: 'Open IPO (2)' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'All (2)' })).toBeInTheDocument();
    // A name made of markup is shown as those characters.
    expect(screen.getByRole('link', { name: '<img src=x onerror=alert(1)> (NSE)' })).toBeInTheDocument();
    expect(document.querySelector('img[src="x"]')).toBeNull();
  });

  it('counts the last seconds down, shows Closed at 0 and moves the IPO to the closed tab', async () => {
    stubService({});
    const user = userEvent.setup({ delay: null });
    render(<Dashboard />);
    const card = await screen.findByRole('article', { name: 'Last Day Ltd (NSE)' });
    expect(within(card).getByText(/Closes in 10s/)).toHaveClass('ipod-countdown--urgent');
    expect(within(card).getByRole('alert')).toHaveTextContent('Bidding closes in under 10 minutes.');
    // Every read has answered (the closed list and the cards' subscription figures) before renders are counted.
    await screen.findByRole('tab', { name: 'Closed IPO (1)' });
    await within(card).findByText('12.45x');
    const pageRenders = vi.mocked(model.sectionTitle).mock.calls.length;

    act(() => vi.advanceTimersByTime(3000));
    expect(within(card).getByText(/Closes in 7s/)).toBeInTheDocument();
    // The ticks re-rendered that card, not the page and its list.
    expect(vi.mocked(model.sectionTitle).mock.calls.length).toBe(pageRenders);

    act(() => vi.advanceTimersByTime(7000));
    expect(within(card).getByLabelText('IPO status: Closed')).toBeInTheDocument();
    expect(within(card).queryByRole('button', { name: 'Apply Now' })).toBeNull();

    act(() => vi.advanceTimersByTime(10_000));
    expect(tab(/Closed/)).toHaveAccessibleName('Closed IPO (2)');
    expect(tab(/^Open/)).toHaveAccessibleName('Open IPO (1)');
    await user.click(tab(/Closed/));
    expect(screen.getByRole('link', { name: 'Last Day Ltd (NSE)' })).toBeInTheDocument();
  });

  it('derives the statuses again as soon as the clock offset is measured', async () => {
    stubService({});
    render(<Dashboard />);
    await screen.findByRole('tab', { name: 'Closed IPO (1)' });
    // The measured offset says the market is already past 17:00.
    window.__netTimeOffset = 60_000;
    act(() => {
      window.dispatchEvent(new Event('timeSynced'));
    });
    expect(tab(/Closed/)).toHaveAccessibleName('Closed IPO (2)');
    delete window.__netTimeOffset;
  });

  it('filters, sorts and pages the list view', async () => {
    Object.defineProperty(window, 'innerWidth', { configurable: true, value: 1280 });
    const many = Array.from({ length: 30 }, (_, i) => ({
      ...lastDay,
      ipoId: 100 + i,
      symbol: `S${i}`,
      name: `Issue ${i}`,
      exchange: i % 3 === 0 ? 'BSE' : 'NSE',
      biddingEndDate: '2025-08-20',
      gmP_percentage: i % 4 === 0 ? undefined : i,
    }));
    stubService({ open: { body: many } });
    const user = userEvent.setup({ delay: null });
    render(<Dashboard />);
    expect(await screen.findByText('Showing 1-25 of 30 IPOs')).toBeInTheDocument();
    expect(screen.getByText('Page 1 of 2')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Previous page' })).toBeDisabled();
    await user.click(screen.getByRole('button', { name: 'Next page' }));
    expect(screen.getByText('Showing 26-30 of 30 IPOs')).toBeInTheDocument();

    await user.type(screen.getByRole('searchbox', { name: 'Search IPOs' }), 'nse');
    expect(screen.getByText('Showing 1-20 of 20 IPOs (filtered by "nse")')).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Open IPO (20)' })).toBeInTheDocument();

    const header = screen.getByRole('button', { name: /Premium Rumour\*/ });
    await user.click(header);
    expect(screen.getByRole('combobox', { name: 'Sort IPOs' })).toHaveValue('gmp_desc');
    const firstRow = () => within(screen.getAllByRole('row')[1] as HTMLElement).getAllByRole('link')[0];
    expect(firstRow()).toHaveTextContent('Issue 29 (NSE)');
    await user.click(header);
    expect(screen.getByRole('columnheader', { name: /Premium Rumour\*/ })).toHaveAttribute('aria-sort', 'ascending');
    expect(firstRow()).toHaveTextContent('Issue 1 (NSE)');
    await user.click(header);
    expect(screen.getByRole('combobox', { name: 'Sort IPOs' })).toHaveValue('default');

    await user.click(screen.getByRole('button', { name: 'SME (0)' }));
    expect(screen.getByText('No IPOs found')).toBeInTheDocument();
    expect(screen.getByText('There are no SME IPOs in Open right now.')).toBeInTheDocument();
  }, 20_000);

  it.each([
    ['an answer with a status', { status: 503, body: { message: 'down' } }, 'HTTP error! status: 503'],
    ['a failure that never reached the service', new TypeError('Failed to fetch'), 'Cannot reach the Vellora service'],
  ])('shows %s in place of every list and still counts the closed list', async (_name, failure, text) => {
    stubService({ open: failure });
    const user = userEvent.setup({ delay: null });
    render(<Dashboard />);
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(await screen.findByRole('tab', { name: 'Closed IPO (1)' })).toBeInTheDocument();
    expect(tab(/^Open/)).toHaveAccessibleName('Open IPO (0)');
    await user.click(tab(/Closed/));
    expect(screen.getByRole('alert')).toHaveTextContent(text);
    expect(screen.getByRole('searchbox', { name: 'Search IPOs' })).toBeEnabled();
  });

  it('shows the GMP estimates, the lot size beside the minimum bid, and a neutral ₹00 without GMP', async () => {
    stubService({ open: { body: ipoList([lastDay, { ...openLater, gmp: undefined }]) } });
    render(<Dashboard />);
    const card = await screen.findByRole('article', { name: 'Last Day Ltd (NSE)' });
    const row = (label: string) => within(card).getByText(label).closest('.ipod-row')?.textContent;
    expect(row('Est. Listing Price*')).toBe('Est. Listing Price*₹122');
    expect(row('Est. Gain per Lot*')).toBe('Est. Gain per Lot*+₹1,560');
    expect(row('Est. Gain per Min. Application*')).toBe('Est. Gain per Min. Application*+₹1,560');
    expect(row('Lot Size')).toBe('Lot Size130 shares');
    expect(row('Min. Bid Qty')).toBe('Min. Bid Qty130');
    const other = screen.getByRole('article', { name: /onerror/ });
    expect(within(other).queryByText(/^Est\./)).toBeNull();
    expect(other.querySelector('.ipod-premium-value')).toHaveClass('ipod-neutral');
  });

  it("shows a closed IPO's listing gain signed and coloured, and its allotment", async () => {
    stubService({ closed: { body: ipoList([closed, { ...closed, ipoId: 5, symbol: 'DOWN', name: 'Down Ltd', listingPrice: 310, listingPrice_Percentage: -4.1, isAllotmentOut: true }]) } });
    const user = userEvent.setup({ delay: null });
    render(<Dashboard />);
    await user.click(await screen.findByRole('tab', { name: 'Closed IPO (2)' }));
    const up = screen.getByRole('article', { name: 'Gone Ltd (NSE)' });
    const down = screen.getByRole('article', { name: 'Down Ltd (NSE)' });
    expect(within(up).getByText('₹540 (+18.42%)')).toHaveClass('ipod-profit');
    expect(within(down).getByText('₹310 (-4.10%)')).toHaveClass('ipod-loss');
    expect(within(up).getByText('Awaited')).toBeInTheDocument();
    expect(within(down).getByText('Allotment out')).toBeInTheDocument();
    expect(within(down).getByRole('link', { name: 'Check allotment' })).toHaveAttribute('href', '/allotment?ipo=5');
    expect(within(up).queryByRole('link', { name: 'Check allotment' })).toBeNull();
  });

  it('says when the service cannot be reached and recovers on Retry', async () => {
    let down = true;
    stubService({ open: () => (down ? new TypeError('Failed to fetch') : { body: ipoList([lastDay]) }) });
    const user = userEvent.setup({ delay: null });
    render(<Dashboard />);
    const alert = await screen.findByRole('alert');
    expect(alert).toHaveTextContent('Cannot reach the Vellora service');
    down = false;
    await user.click(within(alert).getByRole('button', { name: 'Retry' }));
    expect(await screen.findByRole('article', { name: 'Last Day Ltd (NSE)' })).toBeInTheDocument();
    expect(screen.queryByText('Cannot reach the Vellora service')).toBeNull();
  });

  it('tags cards with the IPO id for administrators and carries the tour markers', async () => {
    signIn({ sub: '1', mobile: '9000000001', exp: 4_102_444_800 }, '9000000001');
    stubService({});
    const { container } = render(<Dashboard />);
    const card = await screen.findByRole('article', { name: 'Last Day Ltd (NSE)' });
    expect(within(card).getByText('ID: 1')).toBeInTheDocument();
    expect(container.querySelector('[data-tour="dashboard-tabs"]')).toContainElement(tab(/^Open/));
    expect(container.querySelector('[data-tour="dashboard-search"]')).toContainElement(
      screen.getByRole('combobox', { name: 'Sort IPOs' }),
    );
  });

  it('shows no ID tag to other users', async () => {
    stubService({});
    render(<Dashboard />);
    const card = await screen.findByRole('article', { name: 'Last Day Ltd (NSE)' });
    expect(within(card).queryByText(/^ID:/)).toBeNull();
  });

  it('switches to the upcoming tab when nothing is open', async () => {
    stubService({ open: { body: [] } });
    const user = userEvent.setup({ delay: null });
    render(<Dashboard />);
    await screen.findByRole('tab', { name: 'Upcoming IPO (1)', selected: true });
    await user.click(tab(/^Open/));
    expect(tab(/Upcoming/)).toHaveAttribute('aria-selected', 'true');
    const card = screen.getByRole('article', { name: 'Soon Ltd (BSE)' });
    expect(within(card).getByLabelText('IPO status: Upcoming')).toBeInTheDocument();
    expect(within(card).queryByRole('button', { name: 'Apply Now' })).toBeNull();
  });
});
