import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { api } from '../../core/api';
import { signIn } from '../../core/api/testing/tokens';
import type { AppNotification, NotificationPage } from '../api';
import '../api';
import { NotificationBell, badgeText } from './NotificationBell';

const note = (id: number, isRead: boolean): AppNotification => ({
  id: String(id),
  title: `Title ${String(id)}`,
  message: `Message ${String(id)}`,
  type: id === 1 ? 'IPO' : 'CUSTOM',
  isRead,
  createdAt: '2026-08-12T09:35:00Z',
  updatedAt: null,
  logoUrl: null,
  data: null,
});

function page(pageNumber: number, unreadCount: number, items: AppNotification[]): NotificationPage {
  return { notifications: items, count: 12, pageNumber, pageSize: 10, totalPages: 2, hasNextPage: pageNumber < 2, hasPreviousPage: pageNumber > 1, unreadCount };
}

beforeEach(() => {
  signIn({ sub: '3', exp: Math.floor(Date.now() / 1000) + 600 });
  for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('notification bell', () => {
  it.each([
    [0, ''],
    [7, '7'],
    [99, '99'],
    [100, '99+'],
  ])('shows %d as %j', (count, text) => {
    expect(badgeText(count)).toBe(text);
  });

  it('shows the unread count, follows page changes, and reads one, all, and the next page', async () => {
    const count = vi.spyOn(api.notifications, 'getUnreadNotificationsCount').mockResolvedValueOnce(2).mockResolvedValue(3);
    const list = vi
      .spyOn(api.notifications, 'getNotifications')
      .mockResolvedValueOnce(page(1, 3, [note(1, false), note(2, true)]))
      .mockResolvedValueOnce(page(2, 2, [note(11, false)]))
      .mockResolvedValueOnce(page(2, 0, [note(11, true)]));
    const markOne = vi.spyOn(api.notifications, 'markNotificationAsRead').mockResolvedValue();
    const markAll = vi.spyOn(api.notifications, 'markAllNotificationsAsRead').mockResolvedValue();

    render(<NotificationBell />);
    expect(await screen.findByRole('button', { name: 'Open notifications, 2 unread' })).toBeInTheDocument();
    act(() => {
      window.dispatchEvent(new CustomEvent('navigate', { detail: { page: 'bids' } }));
    });
    expect(await screen.findByRole('button', { name: 'Open notifications, 3 unread' })).toBeInTheDocument();
    expect(count).toHaveBeenCalledTimes(2);

    await userEvent.click(screen.getByRole('button', { name: /Open notifications/ }));
    const dialog = screen.getByRole('dialog', { name: 'Notifications' });
    await userEvent.click(await within(dialog).findByRole('button', { name: 'Unread: Title 1' }));
    expect(markOne).toHaveBeenCalledWith('1');
    expect(within(dialog).getByRole('button', { name: 'Title 1' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Open notifications, 2 unread' })).toBeInTheDocument();

    await userEvent.click(within(dialog).getByRole('button', { name: 'Next' }));
    expect(await within(dialog).findByText('Page 2 of 2')).toBeInTheDocument();
    expect(list).toHaveBeenLastCalledWith(2, 10, undefined);
    await userEvent.click(within(dialog).getByRole('button', { name: 'Mark all as read' }));
    expect(markAll).toHaveBeenCalled();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Open notifications' })).toBeInTheDocument());
    expect(within(dialog).getByRole('button', { name: 'Mark all as read' })).toBeDisabled();
  });

  it('asks nothing once the session has ended', () => {
    localStorage.removeItem('authToken');
    const count = vi.spyOn(api.notifications, 'getUnreadNotificationsCount');
    render(<NotificationBell />);
    act(() => {
      window.dispatchEvent(new CustomEvent('navigate', { detail: { page: 'login' } }));
    });
    expect(count).not.toHaveBeenCalled();
  });
});
