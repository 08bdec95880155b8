import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { envelope, failure } from '../../core/api/testing/records';
import { serviceFake, type FakeHandler, type FakeReply } from '../../core/api/testing/serviceFake';
import './api';
import { SubscriptionCard } from './SubscriptionCard';

const full = {
  isLive: true,
  lastUpdatedAt: '2025-08-12T17:00:00',
  summary: {
    totalTimes: 12.5,
    qibTimes: 20,
    niiTimes: 8,
    retailTimes: 5,
    totalApplications: 1234567,
    retailAllotmentChance: { chanceLevel: 'very high', ratioText: 'â 1 in 2', explanation: 'Few retail bids.' },
  },
  sharesBreakup: [
    { category: 'sHNIs (<10L)', offered: 5, applied: 5, times: 1, isSubCategory: true },
    { category: 'NIIs', offered: 100, applied: 800, times: 8 },
    { category: 'bHNIs (>10L)', offered: 66, applied: 600, times: 9.09, isSubCategory: true },
    { category: 'Total', offered: 1000, applied: 12500, times: 12.5 },
  ],
  croresBreakup: [],
  applicationsBreakup: [{ category: 'Retail', reserved: 1000, applied: 5000, times: 5 }],
  daywiseSubscription: [
    { day: 'Day 1', asOnDate: '2025-08-11T17:00:00', totalTimes: 1.2, qibTimes: 0.5 },
    { day: 'Day 2', asOnDate: '2025-08-12T17:00:00', totalTimes: 0.95, totalApplications: 4000 },
  ],
};

function reducedMotion() {
  window.matchMedia = ((query: string) => ({
    matches: query.includes('reduce'),
    media: query,
    addEventListener: () => undefined,
    removeEventListener: () => undefined,
  })) as unknown as typeof window.matchMedia;
}

afterEach(() => vi.restoreAllMocks());

describe('subscription card', () => {
  it.each<[string, FakeHandler, string]>([
    ['loading', () => new Promise<FakeReply>(() => undefined), 'Loading subscription status…'],
    ['a failed read', failure(503, 'Service down'), 'Service down'],
    ['no object', { body: envelope(null) }, 'Subscription data not yet available.'],
  ])('shows %s', async (_name, answer, text) => {
    serviceFake({ 'GET ipo/7/subscription': answer });
    render(<SubscriptionCard ipoId={7} />);
    expect(await screen.findByText(text)).toBeInTheDocument();
  });

  it('draws the full card and switches between its views', async () => {
    reducedMotion();
    serviceFake({ 'GET ipo/7/subscription': { body: envelope(full) } });
    const user = userEvent.setup();
    render(<SubscriptionCard ipoId={7} countdownLabel="5m 12s" />);

    expect(await screen.findByText('Closing in 5m 12s')).toBeInTheDocument();
    expect(screen.getByText('12,34,567 applications so far')).toBeInTheDocument();
    expect(screen.getByText('Updated 12 Aug 2025, 5:00 pm')).toBeInTheDocument();
    const chance = screen.getByTestId('allotment-chance');
    expect(within(chance).getByText('≈ 1 in 2')).toBeInTheDocument();
    expect(within(chance).getByText('Very High Chance')).toBeInTheDocument();
    expect(within(chance).getByText('HIGH')).toHaveAttribute('data-lit', 'true');
    // Category view: the orphan sub-category and the total are left out; NII keeps its bHNI row.
    expect(screen.getByText('NIIs')).toBeInTheDocument();
    expect(screen.getByText('bHNIs (>10L)')).toBeInTheDocument();
    expect(screen.queryByText('sHNIs (<10L)')).not.toBeInTheDocument();

    await user.click(screen.getByRole('tab', { name: 'Day-wise Trend' }));
    expect(screen.getByText('▼ 0.25x vs Day 1')).toBeInTheDocument();
    expect(screen.getByText('4,000 applications as of this update')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Table' }));
    expect(screen.getAllByRole('row')).toHaveLength(3);

    await user.click(screen.getByRole('tab', { name: 'Detailed Numbers' }));
    // The Shares table keeps the orphan row that the category view drops.
    expect(screen.getByText('sHNIs (<10L)')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '₹ Crores' }));
    expect(screen.getByText('Crores breakup not available.')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'By Applications' }));
    expect(screen.getByRole('cell', { name: '5.00x' })).toBeInTheDocument();
    expect(screen.getByText(/Data accuracy notice:/)).toBeInTheDocument();
  });

  it('hides the closing line once closed and drops an answer for an IPO the page has left', async () => {
    reducedMotion();
    let resolveFirst: (reply: FakeReply) => void = () => undefined;
    const service = serviceFake({
      'GET ipo/1/subscription': () =>
        new Promise<FakeReply>((resolve) => {
          resolveFirst = resolve;
        }),
      'GET ipo/2/subscription': { body: envelope({ ...full, summary: { totalTimes: 99 } }) },
    });
    const { rerender } = render(<SubscriptionCard ipoId={1} countdownLabel="1s" />);
    rerender(<SubscriptionCard ipoId={2} countdownLabel="1s" closed />);
    expect(await screen.findByText('99.00x')).toBeInTheDocument();
    await act(async () => resolveFirst({ body: envelope(full) }));
    expect(screen.queryByText('12.50x')).not.toBeInTheDocument();
    expect(screen.queryByText(/Closing in/)).not.toBeInTheDocument();
    expect(service.calls).toHaveLength(2);
  });
});
