import { afterEach, describe, expect, it, vi } from 'vitest';
import { api } from '../core/api';
import { signIn } from '../core/api/testing/tokens';
import { broadcastBody, broadcastErrorText, readNotification, readNotificationPage, readUnreadCount } from './api';

afterEach(() => vi.restoreAllMocks());

function answerWith(status: number, body: unknown) {
  const text = typeof body === 'string' ? body : JSON.stringify(body);
  return vi.spyOn(globalThis, 'fetch').mockImplementation(() => Promise.resolve(new Response(text, { status })));
}

function quiet() {
  for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
}

describe('notification records', () => {
  it('folds the alternative spellings in and fills the defaults', () => {
    expect(
      readNotification({ id: 5, body: 'Bids open', notificationType: 'IPO', read: true, created_at: 'c', readAt: 'r' }),
    ).toEqual({
      id: '5',
      title: '',
      message: 'Bids open',
      type: 'IPO',
      isRead: true,
      createdAt: 'c',
      updatedAt: 'r',
      logoUrl: null,
      data: null,
    });
    expect(readNotification({ id: 1, wasRead: false, sentAt: 's', data: { ipoId: 9 } })).toMatchObject({
      isRead: false,
      createdAt: 's',
      data: { ipoId: 9 },
    });
  });

  it.each([
    ['under data', { success: true, data: { notifications: [{ id: 1 }, {}, null], totalCount: 7, pageNumber: 2, unreadCount: 3 } }, 1, 7, 2, 3],
    ['at the top', { notifications: [{ id: 1 }], count: 4, hasNextPage: true }, 1, 4, 1, 0],
    ['a bare list', [{ id: 1 }, { id: 2 }], 2, 2, 1, 0],
    ['neither', { data: { items: [] } }, 0, 0, 1, 0],
  ])('reads a page %s', (_shape, answer, listed, count, pageNumber, unread) => {
    const page = readNotificationPage(answer);
    expect(page.notifications).toHaveLength(listed);
    expect(page.count).toBe(count);
    expect(page.pageNumber).toBe(pageNumber);
    expect(page.pageSize).toBe(20);
    expect(page.unreadCount).toBe(unread);
  });

  it.each([
    [{ data: 4 }, 4],
    [{ data: { unreadCount: '7' } }, 7],
    [{ unreadCount: 2 }, 2],
    [{ data: { unreadCount: 'seven' } }, 0],
    ['x', 0],
  ])('reads the unread count of %j as %d', (answer, count) => {
    expect(readUnreadCount(answer)).toBe(count);
  });
});

describe('notification operations', () => {
  it('gives 0 unread when the service fails, and the count when it answers', async () => {
    quiet();
    signIn({ sub: '3' });
    answerWith(500, { message: 'down' });
    await expect(api.notifications.getUnreadNotificationsCount()).resolves.toBe(0);
    answerWith(200, { success: true, data: { unreadCount: '7' } });
    await expect(api.notifications.getUnreadNotificationsCount()).resolves.toBe(7);
  });

  it('sends isRead only when it is given', async () => {
    quiet();
    signIn({ sub: '3' });
    const fetch = answerWith(200, { data: { notifications: [] } });
    await api.notifications.getNotifications();
    await api.notifications.getNotifications(2, 10, false);
    expect(String(fetch.mock.calls[0]?.[0])).toMatch(/\/Notifications\?pageNumber=1&pageSize=20$/);
    expect(String(fetch.mock.calls[1]?.[0])).toMatch(/\/Notifications\?pageNumber=2&pageSize=10&isRead=false$/);
  });

  it('marks one read with a bare PUT that accepts plain text, and all with a PATCH', async () => {
    quiet();
    signIn({ sub: '3' });
    const fetch = answerWith(200, '');
    await api.notifications.markNotificationAsRead(12);
    await api.notifications.markAllNotificationsAsRead();
    const [one, all] = fetch.mock.calls;
    expect(String(one?.[0])).toMatch(/\/Notifications\/12\/read$/);
    expect(one?.[1]).toMatchObject({ method: 'PUT', headers: { Accept: 'text/plain' } });
    expect(one?.[1]?.body).toBeUndefined();
    expect(String(all?.[0])).toMatch(/\/Notifications\/read-all$/);
    expect(all?.[1]).toMatchObject({ method: 'PATCH' });
  });
});

describe('broadcasts', () => {
  it('fills the defaults and leaves out what is not given', () => {
    expect(broadcastBody({ notificationType: 'CUSTOM', title: 'Hi' })).toEqual({
      notificationType: 'CUSTOM',
      title: 'Hi',
      message: 'Hi',
      channel: 'PUSH',
      dryRun: false,
      filter: { sendToAll: true, onlyWithActiveDevices: true },
    });
  });

  it.each([
    ['a JSON message', '{"message":"Title missing","errors":["x"]}', 'Title missing'],
    ['JSON errors', '{"errors":["Field a","Field b"]}', 'Field a, Field b'],
    ['JSON without either', '{"status":400}', '{"status":400}'],
    ['plain text', 'Bad gateway', 'Bad gateway'],
    ['an empty body', '', 'HTTP error! status: 502'],
  ])('a failure with %s reads as its text', async (_what, body, expected) => {
    await expect(broadcastErrorText(new Response(body, { status: 502 }), 'HTTP error! status: 502')).resolves.toBe(expected);
  });
});
