// "Confirm Account Removal": deactivate (recoverable) or delete for good, with the reason for leaving.
import { useId, useState } from 'react';
import { api, currentUserId, errorMessage, logger, windowEvents } from '../../core/api';
import { Button, Modal } from '../../core/widgets';

const log = logger('');

export function RemoveAccountModal({ onClose }: { onClose: () => void }) {
  const titleId = useId();
  const reasonId = useId();
  const [permanent, setPermanent] = useState(false);
  const [reason, setReason] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);

  const confirm = async () => {
    const trimmed = reason.trim();
    if (!trimmed) {
      setError('Please tell us why you are leaving.');
      return;
    }
    const userId = currentUserId();
    if (!userId) {
      setError('Could not determine your account. Please log in again.');
      return;
    }
    setBusy(true);
    setError('');
    try {
      await api.users.deleteAccount(userId, permanent, trimmed);
      window.dispatchEvent(new Event(windowEvents.logout));
    } catch (failure) {
      log.error('Failed to delete/deactivate account:', failure);
      setError(errorMessage(failure, 'Something went wrong. Please try again.'));
      setBusy(false);
    }
  };

  const close = () => {
    if (!busy) onClose();
  };

  return (
    <Modal labelledBy={titleId} width={460} className="v-profile-modal" onDismiss={close}>
      <h2 id={titleId} className="v-profile-modal__title">
        Confirm Account Removal
      </h2>
      <fieldset className="v-profile-choices" disabled={busy}>
        <legend className="v-visually-hidden">What should happen to your account</legend>
        <label className={`v-profile-choice${permanent ? '' : ' v-profile-choice--on'}`}>
          <input type="radio" name="removal" checked={!permanent} onChange={() => setPermanent(false)} />
          <span>
            <strong>Deactivate (can be restored)</strong>
            <small>Your account is hidden but can be recovered later.</small>
          </span>
        </label>
        <label className={`v-profile-choice${permanent ? ' v-profile-choice--on' : ''}`}>
          <input type="radio" name="removal" checked={permanent} onChange={() => setPermanent(true)} />
          <span>
            <strong>Permanently delete</strong>
            <small>This cannot be undone.</small>
          </span>
        </label>
      </fieldset>
      <label className="v-field__label" htmlFor={reasonId}>
        Reason for leaving<span className="v-field__required" aria-hidden="true">{' *'}</span>
      </label>
      <textarea
        id={reasonId}
        className="v-profile-reason"
        rows={3}
        required
        placeholder="Let us know why you are leaving..."
        value={reason}
        disabled={busy}
        onChange={(event) => {
          setReason(event.target.value);
          setError('');
        }}
      />
      {error ? (
        <p className="v-profile-outcome v-profile-outcome--error" role="alert">
          {error}
        </p>
      ) : null}
      <div className="v-profile-modal__actions">
        <Button variant="secondary" size="medium" disabled={busy} onClick={close}>
          Cancel
        </Button>
        <Button variant="danger" size="medium" disabled={busy} onClick={() => void confirm()}>
          {busy ? 'Processing...' : permanent ? 'Permanently Delete' : 'Deactivate'}
        </Button>
      </div>
    </Modal>
  );
}
