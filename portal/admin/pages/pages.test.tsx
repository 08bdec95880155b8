import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { api } from '../../core/api';
import { signIn } from '../../core/api/testing/tokens';
import type { PageProps } from '../../core/frame';
import AdminUsersPage from './AdminUsersPage';
import AppVersionPage from './AppVersionPage';
import SendNotificationPage from './SendNotificationPage';

const future = () => Math.floor(Date.now() / 1000) + 600;
const props = { onBack: vi.fn() } as unknown as PageProps;

beforeEach(() => {
  for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('administrator pages', () => {
  it.each([
    ['app versions', AppVersionPage],
    ['users', AdminUsersPage],
    ['send notification', SendNotificationPage],
  ])('the %s page shows an ordinary user only the permission text and Back', async (_name, Page) => {
    signIn({ sub: '5', exp: future() }, '9000000002');
    const fetchAll = vi.spyOn(api.users, 'fetchAll');
    render(<Page {...props} />);
    expect(screen.getByText('You do not have permission to access this page.')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Back' }));
    expect(props.onBack).toHaveBeenCalled();
    expect(screen.queryByRole('heading')).toBeNull();
    expect(fetchAll).not.toHaveBeenCalled();
  });

  it('saves the iOS card with a trimmed version to Versions/ios, apart from the Android card', async () => {
    signIn({ sub: '1', exp: future() }, '9000000001');
    const fetch = vi.spyOn(globalThis, 'fetch').mockImplementation((url, init) => {
      const answer =
        init?.method === 'POST'
          ? { success: true, data: { platform: 'ios', version: '2.1.0', updatedAt: '2026-08-12T09:35:00Z' }, message: 'Version updated successfully' }
          : { success: true, data: [{ platform: 'Android ', version: '2.0.27', isScheduledMaintanance: true }, { platform: 'ios', version: '2.0.26' }] };
      return Promise.resolve(new Response(JSON.stringify(answer), { status: 200 }));
    });
    render(<AppVersionPage {...props} />);
    const ios = await screen.findByRole('region', { name: 'iOS' });
    const android = screen.getByRole('region', { name: 'Android' });
    expect(android).toHaveTextContent('Live version: v2.0.27');
    expect(android).toHaveTextContent('Scheduled maintenance is active');
    const field = within(ios).getByRole('textbox', { name: /New Version/ });
    await userEvent.clear(field);
    await userEvent.type(field, '  2.1.0  ');
    await userEvent.click(within(ios).getByRole('button', { name: 'Save' }));
    expect(await within(ios).findByText('Version updated successfully.')).toBeInTheDocument();
    expect(ios).toHaveTextContent('Live version: v2.1.0');
    expect(ios).toHaveTextContent('Last updated 12 Aug 2026, 03:05 PM');
    const post = fetch.mock.calls.find(([, init]) => init?.method === 'POST');
    expect(String(post?.[0])).toMatch(/\/api\/Versions\/ios$/);
    expect(JSON.parse(String(post?.[1]?.body))).toEqual({ version: '2.1.0', releaseNotes: '', isActive: true });
    expect(within(android).queryByText('Version updated successfully.')).toBeNull();
  });

  it('lists users with a count, searches them and says when nothing matches', async () => {
    signIn({ sub: '1', exp: future() }, '9000000001');
    vi.spyOn(api.users, 'fetchAll').mockResolvedValue([
      { id: '1', name: 'Meera Iyer', mobile: '9000000001', email: 'meera@x.in', role: 'Admin', createdAt: '2026-01-05T10:00:00Z' },
      { id: '2', name: '', mobile: '9000000002', email: '', role: '', createdAt: '' },
    ]);
    render(<AdminUsersPage {...props} />);
    expect(await screen.findByRole('heading', { name: 'Manage Users (2)' })).toBeInTheDocument();
    expect(screen.getByRole('row', { name: '— 9000000002 — User —' })).toBeInTheDocument();
    expect(screen.getByRole('row', { name: /Meera Iyer 9000000001 meera@x.in Admin 5 Jan 2026/ })).toBeInTheDocument();
    await userEvent.type(screen.getByRole('textbox', { name: 'Search users' }), 'zzz');
    expect(screen.getByText('No users match your search.')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Clear search' }));
    expect(screen.getAllByRole('row')).toHaveLength(3);
  });

  it('sends a broadcast, clearing the form, and a dry run that only counts', async () => {
    signIn({ sub: '1', exp: future() }, '9000000001');
    const broadcast = vi
      .spyOn(api.notifications, 'broadcastNotification')
      .mockResolvedValueOnce({ message: 'Dry run', recipients: 3, dryRun: true })
      .mockResolvedValueOnce({ message: 'Notification sent to 3 users', recipients: 3, dryRun: false });
    render(<SendNotificationPage {...props} />);
    await userEvent.click(screen.getByRole('button', { name: 'Send Notification' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Title is required');

    await userEvent.type(screen.getByRole('textbox', { name: /Title/ }), 'Markets closed');
    await userEvent.click(screen.getByRole('button', { name: 'Dry Run' }));
    expect(await screen.findByRole('status')).toHaveTextContent('Dry run complete: nothing was sent. It would reach 3 users.');
    expect(screen.getByRole('textbox', { name: /Title/ })).toHaveValue('Markets closed');

    await userEvent.click(screen.getByRole('button', { name: 'Send Notification' }));
    expect(await screen.findByText('Notification sent successfully.')).toBeInTheDocument();
    expect(screen.getByRole('textbox', { name: /Title/ })).toHaveValue('');
    expect(broadcast.mock.calls.map(([r]) => r.dryRun)).toEqual([true, false]);
  });
});
