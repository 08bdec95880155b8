import { type KeyboardEvent, type MouseEvent, type PointerEvent, type ReactNode, useEffect, useRef } from 'react';
import { createPortal } from 'react-dom';
import './dialog.css';

export type DismissReason = 'backdrop' | 'esc' | 'close' | 'cancel' | 'timer' | 'program';

export interface ModalProps {
  /** Accessible name source: id of the title element. */
  labelledBy?: string;
  label?: string;
  /** Called on Escape and on a click on the overlay; leave out to make the modal close only through its buttons. */
  onDismiss?: (reason: 'backdrop' | 'esc') => void;
  /** Escape closes too (default true when onDismiss is given). */
  closeOnEscape?: boolean;
  /** A click on the overlay closes (default true when onDismiss is given). */
  closeOnBackdrop?: boolean;
  width?: number;
  className?: string;
  children: ReactNode;
}

const focusable =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/**
 * The dimmed overlay and card every dialog uses: rendered on <body>, focus moved inside and kept there,
 * restored on close. A click counts as "outside" only when it both starts and ends on the overlay, so a
 * text selection dragged out of the card does not close it.
 */
export function Modal({
  labelledBy,
  label,
  onDismiss,
  closeOnEscape = true,
  closeOnBackdrop = true,
  width,
  className,
  children,
}: ModalProps) {
  const card = useRef<HTMLDivElement>(null);
  const pressedOnOverlay = useRef(false);
  const dismiss = useRef(onDismiss);
  const escapeCloses = useRef(closeOnEscape);

  useEffect(() => {
    dismiss.current = onDismiss;
    escapeCloses.current = closeOnEscape;
  });

  useEffect(() => {
    const previous = document.activeElement as HTMLElement | null;
    const node = card.current;
    const first = node?.querySelector<HTMLElement>('[data-autofocus]') ?? node?.querySelector<HTMLElement>(focusable) ?? node;
    first?.focus();
    return () => {
      if (previous && document.contains(previous)) previous.focus();
    };
  }, []);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape' && dismiss.current && escapeCloses.current) {
      event.stopPropagation();
      dismiss.current('esc');
      return;
    }
    if (event.key !== 'Tab' || !card.current) return;
    const items = Array.from(card.current.querySelectorAll<HTMLElement>(focusable));
    const firstItem = items[0];
    const lastItem = items[items.length - 1];
    if (!firstItem || !lastItem) {
      event.preventDefault();
      return;
    }
    if (event.shiftKey && document.activeElement === firstItem) {
      event.preventDefault();
      lastItem.focus();
    } else if (!event.shiftKey && document.activeElement === lastItem) {
      event.preventDefault();
      firstItem.focus();
    }
  };

  const onOverlayDown = (event: PointerEvent<HTMLDivElement>) => {
    pressedOnOverlay.current = event.target === event.currentTarget;
  };
  const onOverlayClick = (event: MouseEvent<HTMLDivElement>) => {
    const outside = event.target === event.currentTarget && pressedOnOverlay.current;
    pressedOnOverlay.current = false;
    if (outside && closeOnBackdrop && dismiss.current) dismiss.current('backdrop');
  };

  return createPortal(
    <div className="v-modal-overlay" data-testid="modal-overlay" onPointerDown={onOverlayDown} onClick={onOverlayClick} onKeyDown={onKeyDown}>
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        aria-label={labelledBy ? undefined : label}
        tabIndex={-1}
        className={`v-modal${className ? ` ${className}` : ''}`}
        style={width ? { width, maxWidth: 'calc(100vw - 32px)' } : undefined}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}
