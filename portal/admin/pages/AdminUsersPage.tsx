// `admin-users`: every registered user, searchable, with one user's details on demand.
import { useEffect, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import { dash, formatDate, indiaTimeZone } from '../../core/format';
import type { PageProps } from '../../core/frame';
import { CloseIcon, Loader, MaskedValue, SearchIcon, TextField } from '../../core/widgets';
import { AdminPage } from '../components/AdminPage';
import { UserDetailsModal } from '../components/UserDetailsModal';
import { type UserRow, searchUserRows, userRow } from '../rules';

export function createdText(value: string): string {
  if (!value) return dash;
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? dash : formatDate(date, { timeZone: indiaTimeZone });
}

const orDash = (value: string) => value || dash;

export default function AdminUsersPage({ onBack }: PageProps) {
  const [rows, setRows] = useState<UserRow[] | null>(null);
  const [error, setError] = useState('');
  const [search, setSearch] = useState('');
  const [chosen, setChosen] = useState<UserRow | null>(null);
  const count = rows?.length ?? 0;

  return (
    <AdminPage heading={`Manage Users${count > 0 ? ` (${String(count)})` : ''}`} onBack={onBack}>
      <UsersLoader onRows={setRows} onError={setError} />
      {error && (
        <p className="v-admin__error" role="alert">
          {error}
        </p>
      )}
      <TextField
        className="v-admin-search"
        aria-label="Search users"
        placeholder="Search by name, mobile, or email..."
        leftIcon={SearchIcon}
        rightIcon={search ? CloseIcon : undefined}
        rightIconLabel="Clear search"
        onRightIconClick={() => setSearch('')}
        value={search}
        onChange={(event) => setSearch(event.target.value)}
      />
      {rows === null && !error ? (
        <div className="v-admin__loading">
          <Loader />
          <p>Loading users...</p>
        </div>
      ) : (
        <UsersTable rows={searchUserRows(rows ?? [], search)} searching={search.trim() !== ''} onOpen={setChosen} />
      )}
      {chosen && <UserDetailsModal row={chosen} onClose={() => setChosen(null)} />}
    </AdminPage>
  );
}

/** Loads the list once; it only mounts for administrators, so others never ask the service. */
function UsersLoader({ onRows, onError }: { onRows: (rows: UserRow[]) => void; onError: (text: string) => void }) {
  useEffect(() => {
    let live = true;
    api.users
      .fetchAll()
      .then((users) => {
        if (live) onRows(users.map(userRow));
      })
      .catch((failure: unknown) => {
        if (!live) return;
        onError(errorMessage(failure, 'Failed to load users'));
        onRows([]);
      });
    return () => {
      live = false;
    };
  }, [onRows, onError]);
  return null;
}

function UsersTable({ rows, searching, onOpen }: { rows: UserRow[]; searching: boolean; onOpen: (row: UserRow) => void }) {
  return (
    <div className="v-admin-table-wrap">
      <table className="v-admin-table">
        <thead>
          <tr>
            <th scope="col">Name</th>
            <th scope="col">Mobile</th>
            <th scope="col">Email</th>
            <th scope="col">Role</th>
            <th scope="col">Created At</th>
          </tr>
        </thead>
        <tbody>
          {rows.length === 0 ? (
            <tr>
              <td colSpan={5} className="v-admin-table__empty">
                {searching ? 'No users match your search.' : 'No users found.'}
              </td>
            </tr>
          ) : (
            rows.map((row, i) => (
              <tr
                key={row.id || `row-${String(i)}`}
                className="v-admin-table__row"
                tabIndex={0}
                data-cursor-interactive
                onClick={() => onOpen(row)}
                onKeyDown={(event) => {
                  if (event.key === 'Enter' || event.key === ' ') {
                    event.preventDefault();
                    onOpen(row);
                  }
                }}
              >
                <td>{row.name ? <MaskedValue value={row.name} type="name" /> : dash}</td>
                <td className="v-figures">{orDash(row.mobile)}</td>
                <td>{orDash(row.email)}</td>
                <td>{row.role}</td>
                <td>{createdText(row.createdAt)}</td>
              </tr>
            ))
          )}
        </tbody>
      </table>
    </div>
  );
}
