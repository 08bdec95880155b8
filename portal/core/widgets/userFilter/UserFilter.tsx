import { type ReactNode, useCallback, useEffect, useId, useRef, useState } from 'react';
import { api, currentUserId, isAdmin, type UserSummary } from '../../api';
import { logger } from '../../api';
import { Loader } from '../controls/Loader';
import { CloseIcon, FilterIcon, SearchIcon } from '../icons';
import { Modal } from '../dialog/Modal';
import { type UserOption, type UserSelection, readUserSelection, searchUsers, storeUserSelection } from './selection';
import './userFilter.css';

const log = logger('');

/**
 * The selection of a page with a user filter. Only administrators can change it; every change is stored
 * so the accounts, bids, apply and allotment pages share it.
 */
export function useUserFilter() {
  const [admin] = useState(() => isAdmin());
  const [ownId] = useState(() => currentUserId() ?? null);
  const [selection, setSelectionState] = useState<UserSelection>(() => readUserSelection(admin, ownId ?? undefined));
  const setSelection = useCallback(
    (next: UserSelection) => {
      if (!admin) return;
      setSelectionState(next);
      storeUserSelection(next);
    },
    [admin],
  );
  return { admin, currentUserId: ownId, selection, setSelection, filtered: selection !== ownId };
}

export interface UserFilterBarProps {
  /** Default "Showing data for:". */
  label?: ReactNode;
  /** The selection's name as the page words it. */
  selectionName: ReactNode;
  /** The selection differs from the current user. */
  filtered: boolean;
  onOpen: () => void;
  /** Offered while filtered; leave out when the page has no reset. */
  onReset?: () => void;
  /** Tooltip of the filter button, in the page's words; default "Filter by user". */
  filterTitle?: string;
  /** Tooltip of the reset button, in the page's words; default "Reset to My Data". */
  resetTitle?: string;
}

export function UserFilterBar({
  label = 'Showing data for:',
  selectionName,
  filtered,
  onOpen,
  onReset,
  filterTitle = 'Filter by user',
  resetTitle = 'Reset to My Data',
}: UserFilterBarProps) {
  return (
    <div className={`v-user-filter-bar${filtered ? ' v-user-filter-bar--filtered' : ''}`}>
      <span className="v-user-filter-bar__dot" aria-hidden="true" />
      <span className="v-user-filter-bar__label">
        {label} <strong>{selectionName}</strong>
      </span>
      <span className="v-user-filter-bar__actions">
        {filtered && onReset ? (
          <button type="button" className="v-user-filter-bar__button" title={resetTitle} onClick={onReset}>
            Reset to My Data
          </button>
        ) : null}
        <button type="button" className="v-user-filter-bar__button" title={filterTitle} onClick={onOpen}>
          <FilterIcon size={14} />
          Filter by User
        </button>
      </span>
    </div>
  );
}

function toOption(user: UserSummary): UserOption {
  return { id: user.id, mobile: user.mobile, name: user.name };
}

export interface UserFilterModalProps {
  open: boolean;
  selection: UserSelection;
  onSelect: (selection: UserSelection) => void;
  onClose: () => void;
}

type LoadState = { status: 'loading' } | { status: 'error' } | { status: 'ready'; users: UserOption[] };

export function UserFilterModal({ open, ...rest }: UserFilterModalProps) {
  // Mounting anew on each opening reloads the list and starts with an empty search.
  return open ? <UserFilterModalBody {...rest} /> : null;
}

function UserFilterModalBody({ selection, onSelect, onClose }: Omit<UserFilterModalProps, 'open'>) {
  const [search, setSearch] = useState('');
  const [state, setState] = useState<LoadState>({ status: 'loading' });
  const searchRef = useRef<HTMLInputElement>(null);
  const titleId = useId();
  const groupName = useId();

  useEffect(() => {
    let current = true;
    api.users.fetchAll().then(
      (users) => {
        if (current) setState({ status: 'ready', users: users.map(toOption) });
      },
      (error: unknown) => {
        log.error('Error fetching users:', error);
        if (current) setState({ status: 'error' });
      },
    );
    return () => {
      current = false;
    };
  }, []);

  useEffect(() => {
    searchRef.current?.focus();
  }, []);

  const choose = (next: UserSelection) => {
    onSelect(next);
    onClose();
  };
  const matches = state.status === 'ready' ? searchUsers(state.users, search) : [];

  return (
    <Modal labelledBy={titleId} width={460} onDismiss={onClose} className="v-user-filter-modal">
      <div className="v-user-filter-modal__head">
        <h2 id={titleId}>Filter by User</h2>
        <button type="button" className="v-user-filter-modal__close" aria-label="Close modal" onClick={onClose}>
          <CloseIcon size={18} />
        </button>
      </div>
      <div className="v-user-filter-modal__search">
        <SearchIcon size={16} />
        <input
          ref={searchRef}
          type="text"
          value={search}
          placeholder="Search by mobile or name..."
          aria-label="Search by mobile or name"
          onChange={(e) => setSearch(e.target.value)}
        />
        {search ? (
          <button type="button" aria-label="Clear search" className="v-user-filter-modal__clear" onClick={() => setSearch('')}>
            <CloseIcon size={14} />
          </button>
        ) : null}
      </div>
      <div className="v-user-filter-modal__list" role="radiogroup" aria-label="Users">
        <Option name={groupName} checked={selection === null} onChoose={() => choose(null)} title="All Data" subtitle="Show all users' data" />
        {state.status === 'loading' ? (
          <div className="v-user-filter-modal__state">
            <Loader size={24} /> Loading users...
          </div>
        ) : state.status === 'error' ? (
          <div className="v-user-filter-modal__state v-user-filter-modal__state--error" role="alert">
            Failed to load users. Please try again.
          </div>
        ) : matches.length === 0 ? (
          <div className="v-user-filter-modal__state">{search ? `No users found matching "${search}"` : 'No users found'}</div>
        ) : (
          matches.map((u) => (
            <Option
              key={u.id}
              name={groupName}
              checked={selection === u.id}
              onChoose={() => choose(u.id)}
              title={u.mobile || 'N/A'}
              subtitle={u.name || undefined}
            />
          ))
        )}
      </div>
    </Modal>
  );
}

function Option({ name, checked, onChoose, title, subtitle }: { name: string; checked: boolean; onChoose: () => void; title: string; subtitle?: string | undefined }) {
  return (
    <label className={`v-user-filter-modal__option${checked ? ' v-user-filter-modal__option--checked' : ''}`}>
      <input type="radio" name={name} checked={checked} onChange={onChoose} onClick={checked ? onChoose : undefined} />
      <span>
        <span className="v-user-filter-modal__option-title">{title}</span>
        {subtitle ? <span className="v-user-filter-modal__option-subtitle">{subtitle}</span> : null}
      </span>
    </label>
  );
}

export interface UserFilterProps {
  selection: UserSelection;
  onChange: (selection: UserSelection) => void;
  label?: ReactNode;
  selectionName: ReactNode;
  filtered: boolean;
  /** Selects the current user; leave out when the page offers no reset. */
  onReset?: () => void;
  filterTitle?: string;
  resetTitle?: string;
}

/** Bar and modal together, for pages that show the filter (administrators only). */
export function UserFilter({ selection, onChange, label, selectionName, filtered, onReset, filterTitle, resetTitle }: UserFilterProps) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <UserFilterBar
        label={label}
        selectionName={selectionName}
        filtered={filtered}
        onOpen={() => setOpen(true)}
        onReset={onReset}
        filterTitle={filterTitle}
        resetTitle={resetTitle}
      />
      <UserFilterModal open={open} selection={selection} onSelect={onChange} onClose={() => setOpen(false)} />
    </>
  );
}
