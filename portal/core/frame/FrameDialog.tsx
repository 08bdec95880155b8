// The frame's own modal: the login prompt and the session-expired notice share it.
import { useEffect, useId, useRef, type ReactNode } from 'react';

export interface FrameDialogProps {
  icon: ReactNode;
  title: string;
  message: string;
  confirmLabel: string;
  cancelLabel: string;
  onConfirm: () => void;
  onCancel: () => void;
}

export function FrameDialog({ icon, title, message, confirmLabel, cancelLabel, onConfirm, onCancel }: FrameDialogProps) {
  const titleId = useId();
  const messageId = useId();
  const confirmRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    confirmRef.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onCancel();
    };
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keydown', onKey);
      previous?.focus();
    };
  }, [onCancel]);

  return (
    <div
      className="v-frame-overlay"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onCancel();
      }}
    >
      <div className="v-frame-dialog" role="dialog" aria-modal="true" aria-labelledby={titleId} aria-describedby={messageId}>
        <div className="v-frame-dialog__icon">{icon}</div>
        <h2 id={titleId} className="v-frame-dialog__title">
          {title}
        </h2>
        <p id={messageId} className="v-frame-dialog__message">
          {message}
        </p>
        <div className="v-frame-dialog__actions">
          <button ref={confirmRef} type="button" className="v-frame-button v-frame-button--primary" onClick={onConfirm}>
            {confirmLabel}
          </button>
          <button type="button" className="v-frame-button" onClick={onCancel}>
            {cancelLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
