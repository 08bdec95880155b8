import { type ReactNode, useEffect, useId, useRef } from 'react';
import { Button, type ButtonVariant } from '../controls/Button';
import { Loader } from '../controls/Loader';
import { ErrorIcon, InfoIcon, QuestionIcon, SuccessIcon, WarningIcon } from '../icons';
import { type DismissReason, Modal } from './Modal';
import './dialog.css';

export type DialogKind = 'success' | 'error' | 'warning' | 'info' | 'question';

const kindIcons = {
  success: SuccessIcon,
  error: ErrorIcon,
  warning: WarningIcon,
  info: InfoIcon,
  question: QuestionIcon,
} as const;

export interface DialogOptions {
  kind?: DialogKind;
  /** Replaces the kind's icon. */
  icon?: ReactNode;
  title?: ReactNode;
  /** Body content; texts from the service go in as text nodes, never as HTML. */
  body?: ReactNode;
  confirmText?: string;
  /** Shows a cancel button with this text. */
  cancelText?: string;
  confirmVariant?: ButtonVariant;
  confirmDisabled?: boolean;
  /** Hides the buttons (e.g. a result dialog that closes by its timer). */
  hideButtons?: boolean;
  /** Closes the dialog after this many milliseconds (reason "timer"). */
  timerMs?: number;
  /** Shows the remaining time as a shrinking bar (default: on when a timer is set). */
  timerProgressBar?: boolean;
  /** A click outside closes (default true). */
  closeOnBackdrop?: boolean;
  /** Escape closes (default true). */
  closeOnEscape?: boolean;
  /** Shows a close "×" in the corner. */
  showClose?: boolean;
  /** A blocking dialog: spinner, no buttons, cannot be dismissed. */
  loading?: boolean;
  /** A message under the body, e.g. a validation failure of an input inside the dialog. */
  validationMessage?: ReactNode;
  width?: number;
}

export interface DialogProps extends DialogOptions {
  open: boolean;
  onConfirm?: () => void;
  /** Any way of closing other than confirm: cancel, overlay, Escape, "×" or the timer. */
  onClose?: (reason: DismissReason) => void;
}

/** A modal dialog with icon, title, body, optional timer with progress bar and confirm/cancel buttons. */
export function Dialog(props: DialogProps) {
  if (!props.open) return null;
  return <DialogCard {...props} />;
}

function DialogCard({
  kind,
  icon,
  title,
  body,
  confirmText = 'OK',
  cancelText,
  confirmVariant = 'primary',
  confirmDisabled,
  hideButtons,
  timerMs,
  timerProgressBar,
  closeOnBackdrop = true,
  closeOnEscape = true,
  showClose,
  loading,
  validationMessage,
  width = 440,
  onConfirm,
  onClose,
}: Omit<DialogProps, 'open'>) {
  const titleId = useId();
  const closeRef = useRef(onClose);
  useEffect(() => {
    closeRef.current = onClose;
  });

  useEffect(() => {
    if (!timerMs || loading) return undefined;
    const timer = setTimeout(() => closeRef.current?.('timer'), timerMs);
    return () => clearTimeout(timer);
  }, [timerMs, loading]);

  const KindIcon = kind ? kindIcons[kind] : undefined;
  const iconNode = icon ?? (KindIcon ? <KindIcon size={44} /> : null);
  const dismissible = !loading;

  return (
    <Modal
      labelledBy={title ? titleId : undefined}
      label={title ? undefined : 'Dialog'}
      width={width}
      onDismiss={dismissible && onClose ? (reason) => onClose(reason) : undefined}
      closeOnBackdrop={closeOnBackdrop}
      closeOnEscape={closeOnEscape}
      className={`v-dialog${kind ? ` v-dialog--${kind}` : ''}`}
    >
      {showClose && dismissible ? (
        <button type="button" className="v-dialog__close" aria-label="Close" onClick={() => onClose?.('close')}>
          ×
        </button>
      ) : null}
      {loading ? (
        <div className="v-dialog__icon">
          <Loader size={44} />
        </div>
      ) : iconNode ? (
        <div className="v-dialog__icon">{iconNode}</div>
      ) : null}
      {title ? (
        <h2 id={titleId} className="v-dialog__title">
          {title}
        </h2>
      ) : null}
      {body !== undefined && body !== null ? <div className="v-dialog__body">{body}</div> : null}
      {validationMessage ? (
        <div className="v-dialog__validation" role="alert">
          {validationMessage}
        </div>
      ) : null}
      {!loading && !hideButtons ? (
        <div className="v-dialog__actions">
          {cancelText ? (
            <Button variant="secondary" size="medium" onClick={() => onClose?.('cancel')}>
              {cancelText}
            </Button>
          ) : null}
          <Button variant={confirmVariant} size="medium" disabled={confirmDisabled} onClick={onConfirm} data-autofocus="">
            {confirmText}
          </Button>
        </div>
      ) : null}
      {timerMs && !loading && (timerProgressBar ?? true) ? (
        <div className="v-dialog__timer" aria-hidden="true">
          <div className="v-dialog__timer-bar" style={{ animationDuration: `${timerMs}ms` }} />
        </div>
      ) : null}
    </Modal>
  );
}
