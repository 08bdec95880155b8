// The IPO picker: a box with the chosen IPO that opens a searchable list of radio choices.
import { useEffect, useId, useRef, useState } from 'react';
import { ChevronDownIcon, CloseIcon, SearchIcon } from '../../core/widgets';
import type { AllotmentIpo } from '../model';

export function matchingIpos(ipos: readonly AllotmentIpo[], search: string): AllotmentIpo[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return [...ipos];
  return ipos.filter((i) => i.displayName.toLowerCase().includes(needle) || i.symbol.toLowerCase().includes(needle));
}

export interface IpoPickerProps {
  ipos: readonly AllotmentIpo[];
  selected: AllotmentIpo | null;
  onSelect: (ipo: AllotmentIpo) => void;
  onClear: () => void;
}

export function IpoPicker({ ipos, selected, onSelect, onClear }: IpoPickerProps) {
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const searchRef = useRef<HTMLInputElement>(null);
  const rootRef = useRef<HTMLDivElement>(null);
  const listId = useId();
  const groupName = useId();

  useEffect(() => {
    if (!open) return undefined;
    searchRef.current?.focus();
    const outside = (event: MouseEvent) => {
      if (rootRef.current && !rootRef.current.contains(event.target as Node)) setOpen(false);
    };
    const escape = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    document.addEventListener('mousedown', outside);
    document.addEventListener('keydown', escape);
    return () => {
      document.removeEventListener('mousedown', outside);
      document.removeEventListener('keydown', escape);
    };
  }, [open]);

  const matches = matchingIpos(ipos, search);
  return (
    <div className="allot-picker" ref={rootRef}>
      <label className="allot-picker__caption" htmlFor={`${listId}-box`}>
        Select IPO <span className="allot-required">*</span>
      </label>
      <div className={`allot-picker__box${open ? ' allot-picker__box--open' : ''}`}>
        <button
          id={`${listId}-box`}
          type="button"
          className="allot-picker__value"
          aria-haspopup="listbox"
          aria-expanded={open}
          aria-controls={listId}
          onClick={() => {
            setSearch('');
            setOpen((o) => !o);
          }}
        >
          <span className={selected ? '' : 'allot-placeholder'}>{selected ? selected.displayName : 'Select IPO'}</span>
        </button>
        {selected ? (
          <button type="button" className="allot-icon-button" aria-label="Clear selected IPO" onClick={onClear}>
            <CloseIcon size={14} />
          </button>
        ) : null}
        <span className="allot-picker__drop" aria-hidden="true">
          <ChevronDownIcon size={16} />
        </span>
      </div>
      {open ? (
        <div className="allot-picker__menu" id={listId}>
          <div className="allot-search allot-search--menu">
            <SearchIcon size={14} />
            <input
              ref={searchRef}
              type="text"
              value={search}
              placeholder="Search IPO by name or symbol..."
              aria-label="Search IPO by name or symbol"
              onChange={(event) => setSearch(event.target.value)}
            />
            {search ? (
              <button type="button" className="allot-icon-button" aria-label="Clear IPO search" onClick={() => setSearch('')}>
                <CloseIcon size={12} />
              </button>
            ) : null}
          </div>
          <div className="allot-picker__list" role="radiogroup" aria-label="IPOs with allotment out">
            {matches.length === 0 ? <div className="allot-picker__empty">No IPOs found</div> : null}
            {matches.map((ipo) => (
              <label key={ipo.symbol} className={`allot-picker__option${selected?.symbol === ipo.symbol ? ' allot-picker__option--checked' : ''}`}>
                <input
                  type="radio"
                  name={groupName}
                  checked={selected?.symbol === ipo.symbol}
                  onChange={() => {
                    setOpen(false);
                    onSelect(ipo);
                  }}
                  onClick={() => setOpen(false)}
                />
                <span>{ipo.displayName}</span>
              </label>
            ))}
          </div>
        </div>
      ) : null}
    </div>
  );
}
