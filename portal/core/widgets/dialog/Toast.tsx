import { type ReactNode, useEffect, useRef } from 'react';
import { ErrorIcon, InfoIcon, SuccessIcon, WarningIcon } from '../icons';
import './dialog.css';

export type ToastKind = 'success' | 'error' | 'warning' | 'info';

const icons = { success: SuccessIcon, error: ErrorIcon, warning: WarningIcon, info: InfoIcon } as const;

export interface ToastOptions {
  kind?: ToastKind;
  title?: ReactNode;
  message?: ReactNode;
  /** Milliseconds before it closes by itself (default 5000); 0 keeps it until closed. */
  durationMs?: number;
  /** Replaces every toast already shown (one toast at a time). */
  exclusive?: boolean;
}

export function Toast({ kind = 'info', title, message, durationMs = 5000, onClose }: ToastOptions & { onClose: () => void }) {
  const close = useRef(onClose);
  useEffect(() => {
    close.current = onClose;
  });
  useEffect(() => {
    if (!durationMs) return undefined;
    const timer = setTimeout(() => close.current(), durationMs);
    return () => clearTimeout(timer);
  }, [durationMs]);
  const Icon = icons[kind];
  return (
    <div className={`v-toast v-toast--${kind}`} role={kind === 'error' ? 'alert' : 'status'}>
      <Icon size={20} className="v-toast__icon" />
      <div className="v-toast__content">
        {title ? <div className="v-toast__title">{title}</div> : null}
        {message ? <div className="v-toast__message">{message}</div> : null}
      </div>
      <button type="button" className="v-toast__close" aria-label="Close" onClick={onClose}>
        ×
      </button>
      {durationMs ? (
        <div className="v-toast__timer" aria-hidden="true">
          <div className="v-toast__timer-bar" style={{ animationDuration: `${durationMs}ms` }} />
        </div>
      ) : null}
    </div>
  );
}
