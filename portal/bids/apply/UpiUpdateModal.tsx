// Changing an account's saved UPI ID from the account table, without leaving the application form.
import { useId, useRef, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import { Modal, useConfidentialMode } from '../../core/widgets';
import { useRecentUpiIds, type AccountView } from '../../accounts';
import { checkAccountUpi } from '../rules/actions';

export interface UpiUpdateModalProps {
  account: AccountView;
  /** The account's owner when an administrator acts for someone. */
  ownerId: string | null;
  onClose: () => void;
  onUpdated: (upiId: string) => void;
}

export function UpiUpdateModal({ account, ownerId, onClose, onUpdated }: UpiUpdateModalProps) {
  const mode = useConfidentialMode();
  const [value, setValue] = useState(account.upiId);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);
  const titleId = useId();
  const listId = useId();
  const recent = useRecentUpiIds(ownerId);

  const close = () => {
    if (!busyRef.current) onClose();
  };

  const submit = async () => {
    const check = checkAccountUpi(value, account.upiId);
    if (check.ok === 'same') return onClose();
    if (!check.ok) return setError(check.message);
    busyRef.current = true;
    setBusy(true);
    setError('');
    try {
      const result = await api.accounts.updateUpi(account.id, check.value, ownerId);
      if (!result.success) {
        setError(result.message || 'Failed to update UPI ID.');
        return;
      }
      busyRef.current = false;
      onUpdated(check.value);
    } catch (e) {
      setError(errorMessage(e, 'Failed to update UPI ID. Please try again.'));
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  };

  return (
    <Modal labelledBy={titleId} onDismiss={close} width={460}>
      <form
        className="apply-modal"
        onSubmit={(e) => {
          e.preventDefault();
          void submit();
        }}
      >
        <h2 id={titleId}>Update UPI ID</h2>
        <p>
          Updating the UPI ID for {mode.mask('name', account.userName)}
          {account.panNumber ? ` (PAN: ${mode.mask('pan', account.panNumber)})` : ''}
        </p>
        <p className="apply-warning">
          <strong>This isn't just for this IPO. </strong>
          It permanently updates the UPI ID saved on this applicant's account and will be used for all future IPO applications too.
        </p>
        <label className="apply-field">
          New UPI ID
          <input autoFocus list={listId} value={value} placeholder="e.g., username@paytm" onChange={(e) => setValue(e.target.value)} />
          <datalist id={listId}>
            {recent.ids.map((id) => (
              <option key={id} value={id} />
            ))}
          </datalist>
        </label>
        {recent.header && recent.ids.length ? <small className="apply-muted">{recent.header}</small> : null}
        {error ? (
          <p className="apply-error" role="alert">
            {error}
          </p>
        ) : null}
        <div className="apply-modal__actions">
          <button type="button" className="apply-button apply-button--ghost" disabled={busy} onClick={close}>
            Cancel
          </button>
          <button type="submit" className="apply-button" disabled={busy || value.trim() === ''}>
            {busy ? 'Updating...' : 'Update UPI ID'}
          </button>
        </div>
      </form>
    </Modal>
  );
}
