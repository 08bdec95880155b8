import { type KeyboardEvent, type ReactNode, useRef } from 'react';
import './controls.css';

export interface TextTabProps {
  label: ReactNode;
  active?: boolean;
  disabled?: boolean;
  onSelect?: () => void;
  id?: string;
  controls?: string;
}

/** A tab with an underline when active; Enter or Space activates it; disabled tabs are out of the tab order. */
export function TextTab({ label, active = false, disabled = false, onSelect, id, controls }: TextTabProps) {
  const activate = () => {
    if (!disabled) onSelect?.();
  };
  return (
    <div
      role="tab"
      id={id}
      aria-controls={controls}
      aria-selected={active}
      aria-disabled={disabled || undefined}
      tabIndex={disabled ? -1 : 0}
      className={`v-text-tab${active ? ' v-text-tab--active' : ''}${disabled ? ' v-text-tab--disabled' : ''}`}
      onClick={activate}
      onKeyDown={(event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          activate();
        }
      }}
    >
      {label}
    </div>
  );
}

export interface SwitchOption<T extends string> {
  value: T;
  label: ReactNode;
}

export interface SwitchTabProps<T extends string> {
  options: readonly SwitchOption<T>[];
  value: T;
  onChange: (value: T) => void;
  label?: string;
  size?: 'medium' | 'small';
}

/** A row of options forming one tab list; Left and Right move to the previous or next option. */
export function SwitchTab<T extends string>({ options, value, onChange, label = 'Switch Tab Menu', size = 'medium' }: SwitchTabProps<T>) {
  const refs = useRef<(HTMLButtonElement | null)[]>([]);
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
    const index = options.findIndex((o) => o.value === value);
    const next = event.key === 'ArrowLeft' ? index - 1 : index + 1;
    const option = options[next];
    if (!option) return;
    event.preventDefault();
    onChange(option.value);
    refs.current[next]?.focus();
  };
  return (
    <div role="tablist" aria-label={label} className={`v-switch-tab v-switch-tab--${size}`} onKeyDown={onKeyDown}>
      {options.map((option, i) => {
        const selected = option.value === value;
        return (
          <button
            key={option.value}
            ref={(el) => {
              refs.current[i] = el;
            }}
            type="button"
            role="tab"
            aria-selected={selected}
            tabIndex={selected ? 0 : -1}
            className={`v-switch-tab__option${selected ? ' v-switch-tab__option--active' : ''}`}
            onClick={() => onChange(option.value)}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}
