import { type InputHTMLAttributes, useEffect, useRef, useState } from 'react';
import type { FieldType } from '../../core/widgets';
import { useConfidentialMode } from '../../core/widgets';

export interface MaskedInputProps extends InputHTMLAttributes<HTMLInputElement> {
  kind: FieldType;
  /** The field's label, for the announcement of the hidden value. */
  label: string;
  value: string;
}

/**
 * A text input that, while confidential mode masks its kind and it holds a value, shows the masked value as a
 * button ("<label> is hidden, click to edit"); pressing it opens the real input, leaving it masks again.
 */
export function MaskedInput({ kind, label, value, onBlur, ...rest }: MaskedInputProps) {
  const mode = useConfidentialMode();
  const [editing, setEditing] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const hidden = mode.isMasked(kind) && value !== '' && !editing;
  useEffect(() => {
    if (editing) input.current?.focus();
  }, [editing]);
  if (hidden) {
    return (
      <button type="button" className="acc-input acc-input--masked" aria-label={`${label} is hidden, click to edit`} onClick={() => setEditing(true)}>
        {mode.mask(kind, value)}
      </button>
    );
  }
  return (
    <input
      ref={input}
      className="acc-input"
      value={value}
      onBlur={(event) => {
        setEditing(false);
        onBlur?.(event);
      }}
      {...rest}
    />
  );
}
