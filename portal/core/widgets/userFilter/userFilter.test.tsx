import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { envelope, failure, userRecord } from '../../api/testing/records';
import { serviceFake, type FakeReply } from '../../api/testing/serviceFake';
import { signIn } from '../../api/testing/tokens';
import { UserFilter, UserFilterBar, UserFilterModal, useUserFilter } from './UserFilter';
import { initialUserSelection, searchUsers } from './selection';

const users = [
  userRecord({ id: 1, mobile: '9000000001', name: 'Asha Rao' }),
  userRecord({ id: 2, mobile: '9811122233', name: 'Ravi Kumar' }),
  userRecord({ id: 3, mobile: null, name: '' }),
];
const listed = { body: envelope({ users }) };

afterEach(() => vi.restoreAllMocks());

describe('selection rules', () => {
  it.each([
    ['admin, "__all__" stored', '__all__', true, 'me', null],
    ['admin, an id stored', '42', true, 'me', '42'],
    ['admin, nothing stored', null, true, 'me', 'me'],
    ['non-admin ignores "__all__"', '__all__', false, 'me', 'me'],
    ['non-admin ignores an id', '42', false, 'me', 'me'],
  ])('%s', (_name, stored, admin, own, expected) => {
    expect(initialUserSelection(stored, admin, own)).toBe(expected);
  });

  it('searches mobile and name, ignoring letter case', () => {
    const options = [
      { id: '1', mobile: '9000000001', name: 'Asha Rao' },
      { id: '2', mobile: '9811122233', name: 'Ravi Kumar' },
    ];
    expect(searchUsers(options, 'RAO').map((u) => u.id)).toEqual(['1']);
    expect(searchUsers(options, '981').map((u) => u.id)).toEqual(['2']);
    expect(searchUsers(options, 'a').map((u) => u.id)).toEqual(['1', '2']);
    expect(searchUsers(options, '  ')).toHaveLength(2);
  });
});

function Harness() {
  const filter = useUserFilter();
  return (
    <>
      <output aria-label="selection">{filter.selection ?? 'ALL'}</output>
      <UserFilter
        selection={filter.selection}
        onChange={filter.setSelection}
        selectionName={filter.selection ?? 'All Users'}
        filtered={filter.filtered}
        onReset={() => filter.setSelection(filter.currentUserId)}
      />
    </>
  );
}

describe('filter bar words', () => {
  // Each page names the bar and its tooltips in its own words; a page that gives none gets the shared ones.
  it.each([
    ['shared default', undefined, undefined, undefined, 'Showing data for:', 'Filter by user', 'Reset to My Data'],
    ['allotment', 'Showing allotment data for:', 'Filter allotment data by user', 'Reset to My Data', 'Showing allotment data for:', 'Filter allotment data by user', 'Reset to My Data'],
    ['bids', 'Showing bids for:', 'Filter bids by user', 'Reset to My Bids', 'Showing bids for:', 'Filter bids by user', 'Reset to My Bids'],
    ['apply', 'Showing accounts for:', 'Filter accounts by user', 'Reset to My Accounts', 'Showing accounts for:', 'Filter accounts by user', 'Reset to My Accounts'],
  ])('%s', (_page, label, filterTitle, resetTitle, shownLabel, shownFilterTitle, shownResetTitle) => {
    render(
      <UserFilterBar label={label} selectionName="All Users" filtered onOpen={vi.fn()} onReset={vi.fn()} filterTitle={filterTitle} resetTitle={resetTitle} />,
    );
    expect(screen.getByText(shownLabel, { exact: false })).toHaveTextContent(`${shownLabel} All Users`);
    expect(screen.getByRole('button', { name: 'Filter by User' })).toHaveAttribute('title', shownFilterTitle);
    expect(screen.getByRole('button', { name: 'Reset to My Data' })).toHaveAttribute('title', shownResetTitle);
  });
});

describe('user filter', () => {
  beforeEach(() => {
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  });

  it('lets an administrator pick all users and back, storing each choice', async () => {
    signIn({ sub: '1', exp: Math.floor(Date.now() / 1000) + 600 }, '9000000001');
    serviceFake({ 'GET Users': listed });
    render(<Harness />);
    expect(screen.getByLabelText('selection')).toHaveTextContent('1');
    expect(screen.queryByRole('button', { name: 'Reset to My Data' })).toBeNull();

    await userEvent.click(screen.getByRole('button', { name: 'Filter by User' }));
    const dialog = screen.getByRole('dialog', { name: 'Filter by User' });
    expect(within(dialog).getByPlaceholderText('Search by mobile or name...')).toHaveFocus();
    await within(dialog).findByText('9811122233');
    expect(within(dialog).getByText('N/A')).toBeInTheDocument();
    await userEvent.click(within(dialog).getByRole('radio', { name: /All Data/ }));

    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByLabelText('selection')).toHaveTextContent('ALL');
    expect(localStorage.getItem('adminUserFilter')).toBe('__all__');

    await userEvent.click(screen.getByRole('button', { name: 'Reset to My Data' }));
    expect(localStorage.getItem('adminUserFilter')).toBe('1');
  });

  it('never lets a non-administrator change or read the stored filter', () => {
    signIn({ sub: '7', exp: Math.floor(Date.now() / 1000) + 600 }, '9811122233');
    localStorage.setItem('adminUserFilter', '__all__');
    render(<Harness />);
    expect(screen.getByLabelText('selection')).toHaveTextContent('7');
  });

  it('searches, shows "no match", and reloads with a cleared search on each opening', async () => {
    const service = serviceFake({ 'GET Users': listed });
    const onClose = vi.fn();
    const { rerender } = render(<UserFilterModal open selection={null} onSelect={vi.fn()} onClose={onClose} />);
    await screen.findByText('Ravi Kumar');
    await userEvent.type(screen.getByRole('textbox'), 'zzz');
    expect(screen.getByText('No users found matching "zzz"')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Close modal' }));
    expect(onClose).toHaveBeenCalled();

    rerender(<UserFilterModal open={false} selection={null} onSelect={vi.fn()} onClose={onClose} />);
    rerender(<UserFilterModal open selection={null} onSelect={vi.fn()} onClose={onClose} />);
    expect(screen.getByRole('textbox')).toHaveValue('');
    await screen.findByText('Ravi Kumar');
    expect(service.callsTo('GET Users')).toHaveLength(2);
  });

  it('shows loading, then the error with "All Data" still offered', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let answer!: (reply: FakeReply) => void;
    serviceFake({ 'GET Users': () => new Promise<FakeReply>((resolve) => (answer = resolve)) });
    render(<UserFilterModal open selection="2" onSelect={vi.fn()} onClose={vi.fn()} />);
    expect(screen.getByText('Loading users...')).toBeInTheDocument();
    answer(failure(403, 'Only administrators may list users'));
    expect(await screen.findByRole('alert')).toHaveTextContent('Failed to load users. Please try again.');
    expect(screen.getByRole('radio', { name: /All Data/ })).not.toBeChecked();
    expect(console.error).toHaveBeenCalledWith('Error fetching users:', expect.any(Error));
  });

  it('says "No users found" for an empty list', async () => {
    serviceFake({ 'GET Users': { body: envelope({ users: [] }) } });
    render(<UserFilterModal open selection={null} onSelect={vi.fn()} onClose={vi.fn()} />);
    expect(await screen.findByText('No users found')).toBeInTheDocument();
  });
});
