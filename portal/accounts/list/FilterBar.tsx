// The administrators' user filter on the accounts and add pages, with each page's own words.
import { useState } from 'react';
import { FilterIcon, UserFilterModal, type UserSelection } from '../../core/widgets';

export interface OwnerFilterProps {
  label: string;
  selectionName: string;
  filtered: boolean;
  filterTitle: string;
  resetText: string;
  selection: UserSelection;
  onSelect: (selection: UserSelection) => void;
  onReset: () => void;
}

export function OwnerFilter({ label, selectionName, filtered, filterTitle, resetText, selection, onSelect, onReset }: OwnerFilterProps) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <div className={`v-user-filter-bar${filtered ? ' v-user-filter-bar--filtered' : ''}`}>
        <span className="v-user-filter-bar__dot" aria-hidden="true" />
        <span className="v-user-filter-bar__label">
          {label} <strong>{selectionName}</strong>
        </span>
        <span className="v-user-filter-bar__actions">
          {filtered ? (
            <button type="button" className="v-user-filter-bar__button" title={resetText} onClick={onReset}>
              {resetText}
            </button>
          ) : null}
          <button type="button" className="v-user-filter-bar__button" title={filterTitle} onClick={() => setOpen(true)}>
            <FilterIcon size={14} />
            Filter by User
          </button>
        </span>
      </div>
      <UserFilterModal open={open} selection={selection} onSelect={onSelect} onClose={() => setOpen(false)} />
    </>
  );
}

export interface KnownUser {
  mobile: string;
  name: string;
}

/** "9876543210 (Asha Rao)", or the mobile alone; undefined for a user not in the list. */
export function userLabel(users: ReadonlyMap<string, KnownUser>, id: string): string | undefined {
  const user = users.get(id);
  if (!user || !user.mobile) return undefined;
  return user.name ? `${user.mobile} (${user.name})` : user.mobile;
}
