// "Select Account": a drop-down of check boxes over every account of the user. Accounts a form cannot be made
// for are listed greyed with the reason, so the user knows what to fix.
import { useEffect, useId, useRef, useState } from 'react';
import { ChevronDownIcon, useConfidentialMode } from '../../core/widgets';
import type { AccountChoice } from '../rules/accounts';

export interface AccountPickerProps {
  choices: readonly AccountChoice[];
  selected: ReadonlySet<string>;
  onChange: (next: Set<string>) => void;
}

export function selectedText(n: number): string {
  if (n === 0) return 'Select Account';
  return `${String(n)} account${n === 1 ? '' : 's'} selected`;
}

export function AccountPicker({ choices, selected, onChange }: AccountPickerProps) {
  const mode = useConfidentialMode();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const listId = useId();
  const labelId = useId();
  const usable = choices.filter((c) => c.selectable);
  const allChosen = usable.length > 0 && usable.every((c) => selected.has(c.account.id));

  useEffect(() => {
    if (!open) return undefined;
    const close = (event: MouseEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    const escape = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    document.addEventListener('mousedown', close);
    document.addEventListener('keydown', escape);
    return () => {
      document.removeEventListener('mousedown', close);
      document.removeEventListener('keydown', escape);
    };
  }, [open]);

  const toggle = (id: string) => {
    const next = new Set(selected);
    if (next.has(id)) next.delete(id);
    else next.add(id);
    onChange(next);
  };

  return (
    <div className="fp-choice" ref={root}>
      <span className="fp-label" id={labelId}>
        Select Account <span className="fp-required" aria-hidden="true">*</span>
      </span>
      <div className="fp-choice__control">
        <button
          type="button"
          className="fp-choice__button"
          aria-haspopup="true"
          aria-expanded={open}
          aria-controls={listId}
          aria-labelledby={labelId}
          onClick={() => setOpen((o) => !o)}
        >
          <span className={selected.size ? 'fp-choice__value' : 'fp-choice__placeholder'}>{selectedText(selected.size)}</span>
          <ChevronDownIcon size={16} />
        </button>
      </div>
      {open ? (
        <div className="fp-choice__list" id={listId} role="group" aria-labelledby={labelId}>
          {choices.length === 0 ? <p className="fp-choice__empty">No accounts yet. Add one under Accounts.</p> : null}
          {usable.length > 0 ? (
            <label className="fp-choice__option fp-choice__option--all">
              <input
                type="checkbox"
                checked={allChosen}
                onChange={() => onChange(allChosen ? new Set() : new Set(usable.map((c) => c.account.id)))}
              />
              <span className="fp-choice__name">Select All</span>
            </label>
          ) : null}
          {choices.map(({ account, selectable, reason }) => (
            <label key={account.id} className={`fp-choice__option${selectable ? '' : ' fp-choice__option--disabled'}`}>
              <input type="checkbox" checked={selected.has(account.id)} disabled={!selectable} onChange={() => toggle(account.id)} />
              <span>
                <span className="fp-choice__name">
                  {mode.mask('name', account.userName)} ({mode.mask('pan', account.panNumber)})
                </span>
                {selectable ? null : <span className="fp-choice__note">{reason}</span>}
              </span>
            </label>
          ))}
        </div>
      ) : null}
    </div>
  );
}
