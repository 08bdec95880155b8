import { useEffect, useRef, useState } from 'react';
import { api, logger } from '../../core/api';

const log = logger('');

/**
 * Recent UPI IDs of an owner for a UPI field. Answers that arrive after the owner changed are ignored; a failure
 * only leaves the list empty.
 */
export function useRecentUpiIds(userId: string | null | undefined, enabled = true): { ids: string[]; header: string } {
  const [state, setState] = useState<{ ids: string[]; header: string }>({ ids: [], header: '' });
  useEffect(() => {
    if (!enabled) return undefined;
    let current = true;
    api.accounts.getRecentUpiIds(10, userId).then(
      (answer) => {
        if (current) setState(answer.upiIds.length ? { ids: answer.upiIds, header: answer.header } : { ids: [], header: '' });
      },
      (error: unknown) => log.error('Error fetching recent UPI IDs:', error),
    );
    return () => {
      current = false;
    };
  }, [userId, enabled]);
  return state;
}

export interface UpiSuggestionsProps {
  ids: readonly string[];
  header: string;
  /** The text typed so far; only suggestions containing it show. */
  typed: string;
  open: boolean;
  onPick: (upiId: string) => void;
  onClose: () => void;
  /** The field the list belongs to: a press inside it does not close the list. */
  anchor: React.RefObject<HTMLElement | null>;
}

/** The list under a UPI field. A mouse press outside the field and the list closes it. */
export function UpiSuggestions({ ids, header, typed, open, onPick, onClose, anchor }: UpiSuggestionsProps) {
  const box = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  useEffect(() => {
    close.current = onClose;
  });
  useEffect(() => {
    if (!open) return undefined;
    const onDown = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (target && (box.current?.contains(target) || anchor.current?.contains(target))) return;
      close.current();
    };
    document.addEventListener('mousedown', onDown);
    return () => document.removeEventListener('mousedown', onDown);
  }, [open, anchor]);
  const needle = typed.trim().toLowerCase();
  const shown = ids.filter((id) => id.toLowerCase().includes(needle));
  if (!open || shown.length === 0) return null;
  return (
    <div ref={box} className="acc-suggestions" role="listbox" aria-label="Recent UPI IDs">
      {header ? <div className="acc-suggestions__header">{header}</div> : null}
      {shown.map((id) => (
        <button
          key={id}
          type="button"
          role="option"
          aria-selected={false}
          className="acc-suggestions__item"
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => onPick(id)}
        >
          {id}
        </button>
      ))}
    </div>
  );
}
