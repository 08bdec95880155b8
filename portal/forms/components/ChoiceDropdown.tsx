// A required single choice shown as a drop-down with a radio list, and a clear button once something is chosen.
// Options that cannot be chosen stay in the list, greyed, with the reason under their name.
import { useEffect, useId, useRef, useState } from 'react';
import { ChevronDownIcon, CloseIcon } from '../../core/widgets';

export interface ChoiceOption {
  value: string;
  label: string;
  note?: string;
  disabled?: boolean;
}

export interface ChoiceDropdownProps {
  label: string;
  placeholder: string;
  options: readonly ChoiceOption[];
  value: string;
  onChange: (value: string) => void;
  /** Shows the value as text only (the edit screen's fixed choices). */
  readOnly?: boolean;
  emptyText?: string;
}

export function ChoiceDropdown({ label, placeholder, options, value, onChange, readOnly, emptyText = 'Nothing to choose yet.' }: ChoiceDropdownProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const listId = useId();
  const labelId = useId();
  const chosen = options.find((o) => o.value === value);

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

  return (
    <div className="fp-choice" ref={root}>
      <span className="fp-label" id={labelId}>
        {label} <span className="fp-required" aria-hidden="true">*</span>
      </span>
      <div className={`fp-choice__control${readOnly ? ' fp-choice__control--readonly' : ''}`}>
        <button
          type="button"
          className="fp-choice__button"
          aria-haspopup="listbox"
          aria-expanded={open}
          aria-controls={listId}
          aria-labelledby={labelId}
          aria-describedby={`${labelId}-value`}
          disabled={readOnly}
          onClick={() => setOpen((o) => !o)}
        >
          <span id={`${labelId}-value`} className={chosen ? 'fp-choice__value' : 'fp-choice__placeholder'}>
            {chosen ? chosen.label : placeholder}
          </span>
          {readOnly ? null : <ChevronDownIcon size={16} />}
        </button>
        {chosen && !readOnly ? (
          <button type="button" className="fp-choice__clear" aria-label={`Clear ${label}`} onClick={() => onChange('')}>
            <CloseIcon size={14} />
          </button>
        ) : null}
      </div>
      {open ? (
        <div className="fp-choice__list" id={listId} role="radiogroup" aria-labelledby={labelId}>
          {options.length === 0 ? <p className="fp-choice__empty">{emptyText}</p> : null}
          {options.map((option) => (
            <label key={option.value} className={`fp-choice__option${option.disabled ? ' fp-choice__option--disabled' : ''}`}>
              <input
                type="radio"
                name={listId}
                value={option.value}
                checked={option.value === value}
                disabled={option.disabled}
                onChange={() => {
                  onChange(option.value);
                  setOpen(false);
                }}
              />
              <span>
                <span className="fp-choice__name">{option.label}</span>
                {option.note ? <span className="fp-choice__note">{option.note}</span> : null}
              </span>
            </label>
          ))}
        </div>
      ) : null}
    </div>
  );
}
