import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ipoList } from '../../core/api/testing/records';
import { serviceFake } from '../../core/api/testing/serviceFake';
import { Calendar } from './Calendar';
import { pageGroups, tagTone } from './content';

// 11:00 India time on Tuesday 15 Dec 2026.
const NOW = Date.UTC(2026, 11, 15, 5, 30);

const open = {
  ipoId: 1,
  symbol: 'NILGIRI',
  name: 'Nilgiri Renewables Ltd',
  subType: 'MainBoard',
  exchange: 'Both',
  biddingStartDate: '2026-12-15T10:00:00',
  biddingEndDate: '2026-12-17T17:00:00',
  allotmentDate: '2026-12-18T00:00:00',
  listingDate: '2026-12-22T00:00:00',
};
const upcoming = { ipoId: 2, symbol: 'SAHYADRI', name: 'Sahyadri Agro', subType: 'SME', exchange: 'BSE', biddingStartDate: '2026-12-17', biddingEndDate: '2026-12-21' };
const closedLongAgo = { ipoId: 3, symbol: 'OLD', name: 'Old Ltd', biddingStartDate: '2026-09-01', biddingEndDate: '2026-09-03', listingDate: '2026-09-08' };

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const groupSummary = (): string[] => screen.getAllByRole('heading', { level: 2 }).map((h) => h.textContent ?? '');

describe('Calendar', () => {
  it("lists the service's IPO dates by day, from recent closes on", async () => {
    serviceFake({
      'GET ipo/CurrentUpcomingIPO': (request) => ({ body: ipoList(request.query.get('status') === 'Upcoming' ? [upcoming, open] : [open]) }),
      'GET ipo/ClosedIPO': { body: ipoList([closedLongAgo]) },
    });
    const user = userEvent.setup({ delay: null });
    render(<Calendar />);
    expect(screen.getByText('Loading calendar...')).toBeInTheDocument();
    expect(await screen.findByRole('tab', { name: 'IPO Calendar (06)' })).toHaveAttribute('aria-selected', 'true');
    expect(groupSummary()).toEqual([
      '15th Dec 2026 (01)',
      '17th Dec 2026 (02)',
      '18th Dec 2026 (01)',
      '21st Dec 2026 (01)',
      '22nd Dec 2026 (01)',
    ]);
    const seventeenth = screen.getAllByRole('table')[1] as HTMLElement;
    expect(within(seventeenth).getAllByRole('row').map((r) => r.textContent)).toEqual([
      'Company NameStatusCalendar',
      expect.stringContaining('Sahyadri Agro (BSE SME)Open'),
      expect.stringContaining('Nilgiri Renewables Ltd (MAINBOARD)Closed'),
    ]);
    expect(within(seventeenth).getByText('Closed')).toHaveClass('ipoc-tag--failed');
    expect(within(seventeenth).getByRole('button', { name: 'Add Nilgiri Renewables Ltd (MAINBOARD) to calendar' })).toBeEnabled();

    await user.click(screen.getByRole('tab', { name: 'Stock Market Events (00)' }));
    expect(screen.getByText('No stock market events to show.')).toBeInTheDocument();
  });

  it('says when the service cannot be reached, and loads on Retry', async () => {
    let down = true;
    serviceFake({
      'GET ipo/CurrentUpcomingIPO': () => (down ? new TypeError('Failed to fetch') : { body: ipoList([open]) }),
      'GET ipo/ClosedIPO': { body: ipoList([]) },
    });
    const user = userEvent.setup({ delay: null });
    render(<Calendar />);
    const alert = await screen.findByRole('alert');
    expect(alert).toHaveTextContent('Cannot reach the Vellora service');
    down = false;
    await user.click(within(alert).getByRole('button', { name: 'Retry' }));
    expect(await screen.findByRole('tab', { name: 'IPO Calendar (04)' })).toBeInTheDocument();
  });

  it('pages by 40 and regroups each page', () => {
    const events = Array.from({ length: 45 }, (_, i) => ({ date: i < 38 ? 'A' : 'B', company: `C${i}` }));
    expect(pageGroups(events, 1).map((g) => [g.date, g.events.length])).toEqual([
      ['A', 38],
      ['B', 2],
    ]);
    expect(pageGroups(events, 2).map((g) => [g.date, g.events.length])).toEqual([['B', 5]]);
    expect(tagTone('other')).toBe('pending');
    expect(tagTone('refund')).toBe('allotment');
  });
});
