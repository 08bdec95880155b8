import { type ReactNode, useId } from 'react';
import { Button } from '../controls/Button';
import { Modal } from './Modal';
import './dialog.css';

export interface ConfirmDialogProps {
  open: boolean;
  title?: ReactNode;
  message?: ReactNode;
  confirmText?: string;
  cancelText?: string;
  confirmDisabled?: boolean;
  cancelDisabled?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

/** A 420 px confirmation card. It closes only through the caller: no overlay click, no Escape. */
export function ConfirmDialog({
  open,
  title = 'Confirm',
  message,
  confirmText = 'Delete',
  cancelText = 'Cancel',
  confirmDisabled = false,
  cancelDisabled = false,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const titleId = useId();
  if (!open) return null;
  return (
    <Modal labelledBy={titleId} width={420} className="v-confirm">
      <h2 id={titleId} className="v-confirm__title">
        {title}
      </h2>
      {message !== undefined && message !== null && message !== '' ? <div className="v-confirm__message">{message}</div> : null}
      <div className="v-confirm__actions">
        <Button variant="secondary" size="medium" disabled={cancelDisabled} onClick={onCancel}>
          {cancelText}
        </Button>
        <Button variant="danger" size="medium" disabled={confirmDisabled} onClick={onConfirm}>
          {confirmText}
        </Button>
      </div>
    </Modal>
  );
}
