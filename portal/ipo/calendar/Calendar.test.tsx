import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Calendar } from './Calendar';
import { pageGroups, tagTone, type CalendarEvent } from './content';

afterEach(() => vi.useRealTimers());

function groupSummary(): string[] {
  return screen.getAllByRole('heading', { level: 2 }).map((h) => h.textContent ?? '');
}

describe('Calendar', () => {
  it('shows the loader for 2 s, then the date groups of each tab', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    render(<Calendar />);
    expect(screen.getByRole('tab', { name: 'IPO Calendar (09)' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByRole('tab', { name: 'Stock Market Events (08)' })).toBeInTheDocument();
    expect(screen.getByText('Loading calendar...')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1999));
    expect(screen.getByText('Loading calendar...')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByText('Loading calendar...')).not.toBeInTheDocument();

    expect(groupSummary()).toEqual(['12th Aug 2025 (04)', '11th Aug 2025 (03)', '10th Aug 2025 (02)']);
    const first = screen.getAllByRole('table')[0] as HTMLElement;
    expect(within(first).getAllByRole('columnheader').map((c) => c.textContent)).toEqual(['Company Name', 'Status']);
    expect(within(first).getByText('Suba Hotels Ltd (NSE SME)')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Next' })).not.toBeInTheDocument();

    await user.click(screen.getByRole('tab', { name: 'Stock Market Events (08)' }));
    expect(groupSummary()).toEqual(['12th Aug 2025 (04)', '11th Aug 2025 (04)']);
    expect(screen.getAllByText('Bonus-Ex date | Ratio 1:3')).toHaveLength(6);
    expect(screen.getAllByText('Results | Quarterly')[0]).toHaveClass('ipoc-tag--failed');
  });

  it('pages by 40 and regroups each page', () => {
    const events: CalendarEvent[] = Array.from({ length: 45 }, (_, i) => ({
      date: i < 38 ? 'A' : 'B',
      company: `C${i}`,
      text: 'x',
      type: 'other',
    }));
    expect(pageGroups(events, 1).map((g) => [g.date, g.events.length])).toEqual([
      ['A', 38],
      ['B', 2],
    ]);
    expect(pageGroups(events, 2).map((g) => [g.date, g.events.length])).toEqual([['B', 5]]);
    expect(tagTone('other')).toBe('pending');
  });
});
