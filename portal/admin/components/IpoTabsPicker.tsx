// What the four catalogue pages share: the three tabs with their counts, and the "Select IPO" picker with its
// search and one radio choice per IPO of the tab. Names and symbols are shown as text.
import { type KeyboardEvent, type ReactNode, useEffect, useId, useRef, useState } from 'react';
import { ChevronDownIcon, CloseIcon, Loader, SearchIcon, SwitchTab } from '../../core/widgets';
import { type AdminIpo, type AdminTab, adminTabs, ipoLabel, searchEntries } from '../ipoAdmin/ipoTabs';
import type { AdminIpos } from '../ipoAdmin/useAdminIpos';

/** The three IPO lists' tabs, and below them why the lists could not be read (every page shows it alike). */
export function IpoTabs(props: { tab: AdminTab; ipos: AdminIpos; onTab: (tab: AdminTab) => void }) {
  return (
    <>
      <ListTabs {...props} />
      {props.ipos.error && (
        <p className="v-admin__error" role="alert">
          {props.ipos.error}
        </p>
      )}
    </>
  );
}

function ListTabs({ tab, ipos, onTab }: { tab: AdminTab; ipos: AdminIpos; onTab: (tab: AdminTab) => void }) {
  if (ipos.loading) {
    return (
      <div className="v-ipo-admin__tabs">
        <div role="tablist" aria-label="IPO lists" className="v-switch-tab v-switch-tab--medium">
          {adminTabs.map((t) => (
            <span key={t.value} role="tab" aria-selected={t.value === tab} aria-disabled="true" className="v-switch-tab__option">
              {t.label}
            </span>
          ))}
        </div>
        <div className="v-ipo-admin__loading">
          <Loader />
          <span>Loading IPOs...</span>
        </div>
      </div>
    );
  }
  return (
    <div className="v-ipo-admin__tabs">
      <SwitchTab
        label="IPO lists"
        value={tab}
        onChange={onTab}
        options={adminTabs.map((t) => ({ value: t.value, label: `${t.label} (${String(ipos.counts[t.value])})` }))}
      />
    </div>
  );
}

export interface IpoPickerProps {
  entries: readonly AdminIpo[];
  chosen: AdminIpo | null;
  onChoose: (entry: AdminIpo | null) => void;
  search: string;
  onSearch: (text: string) => void;
  placeholder?: string;
  /** A first choice that stands for "no IPO" (the edit page's creation mode). */
  noneChoice?: string;
  /** Shown for an empty tab without search text. */
  emptyText?: string;
  disabled?: boolean;
}

export function IpoPicker({ entries, chosen, onChoose, search, onSearch, placeholder = 'Select IPO', noneChoice, emptyText, disabled }: IpoPickerProps) {
  const [open, setOpen] = useState(false);
  const labelId = useId();
  const listId = useId();
  const group = useId();
  const root = useRef<HTMLDivElement>(null);
  const shown = searchEntries(entries, search);

  useEffect(() => {
    if (!open) return;
    const away = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', away);
    return () => document.removeEventListener('mousedown', away);
  }, [open]);

  const choose = (entry: AdminIpo | null) => {
    onChoose(entry);
    setOpen(false);
  };
  const onKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape' && open) {
      event.stopPropagation();
      setOpen(false);
    }
  };

  let list: ReactNode;
  if (shown.length === 0 && search.trim()) list = <p className="v-ipo-picker__empty">No IPOs match your search.</p>;
  else if (shown.length === 0 && emptyText && !noneChoice) list = <p className="v-ipo-picker__empty">{emptyText}</p>;
  else {
    list = (
      <div role="radiogroup" aria-labelledby={labelId} className="v-ipo-picker__choices">
        {noneChoice && (
          <label className="v-ipo-picker__choice">
            <input type="radio" name={group} checked={chosen === null} onChange={() => choose(null)} />
            <span>{noneChoice}</span>
          </label>
        )}
        {shown.map((entry) => (
          <label key={entry.key} className="v-ipo-picker__choice">
            <input type="radio" name={group} checked={chosen?.key === entry.key} onChange={() => choose(entry)} />
            <span>{ipoLabel(entry.record)}</span>
          </label>
        ))}
      </div>
    );
  }

  return (
    <div className="v-ipo-picker" ref={root} onKeyDown={onKey}>
      <span id={labelId} className="v-field__label">
        Select IPO
        <span className="v-field__required" aria-hidden="true">
          {' *'}
        </span>
      </span>
      <div className="v-ipo-picker__box">
        <button
          type="button"
          className="v-ipo-picker__button"
          aria-labelledby={labelId}
          aria-describedby={`${labelId}-value`}
          aria-haspopup="true"
          aria-expanded={open}
          aria-controls={open ? listId : undefined}
          disabled={disabled}
          onClick={() => setOpen((o) => !o)}
        >
          <span id={`${labelId}-value`} className={chosen ? 'v-ipo-picker__value' : 'v-ipo-picker__placeholder'}>
            {chosen ? ipoLabel(chosen.record) : placeholder}
          </span>
          <ChevronDownIcon size={16} />
        </button>
        {chosen && !disabled && (
          <button type="button" className="v-ipo-picker__clear" aria-label="Clear IPO" onClick={() => choose(null)}>
            <CloseIcon size={14} />
          </button>
        )}
      </div>
      {open && (
        <div id={listId} className="v-ipo-picker__popup">
          <div className="v-ipo-picker__search">
            <SearchIcon size={14} />
            <input
              type="search"
              aria-label="Search IPOs"
              placeholder="Search by name or symbol..."
              value={search}
              autoFocus
              onChange={(event) => onSearch(event.target.value)}
            />
          </div>
          {list}
        </div>
      )}
    </div>
  );
}

/** The red and green lines just above a form's buttons. */
export function Outcome({ error, success }: { error: string; success: string }) {
  return (
    <>
      {error && (
        <p className="v-admin-outcome v-admin-outcome--error" role="alert">
          {error}
        </p>
      )}
      {success && (
        <p className="v-admin-outcome v-admin-outcome--success" role="status">
          {success}
        </p>
      )}
    </>
  );
}
