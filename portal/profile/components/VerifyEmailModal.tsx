// "Verify Email": the six-digit code the service e-mailed when the profile was saved. The modal sends nothing
// by itself; it only checks the code.
import { useId, useState } from 'react';
import { api, errorMessage, logger } from '../../core/api';
import { Button, CloseIcon, Modal } from '../../core/widgets';

const log = logger('');

export interface VerifyEmailModalProps {
  email: string;
  onVerified: () => void;
  onClose: () => void;
}

export function VerifyEmailModal({ email, onVerified, onClose }: VerifyEmailModalProps) {
  const titleId = useId();
  const [code, setCode] = useState('');
  const [error, setError] = useState('');
  const [verifying, setVerifying] = useState(false);

  const verify = async () => {
    if (code.length < 6) {
      setError('Please enter a 6-digit OTP');
      return;
    }
    setVerifying(true);
    setError('');
    try {
      await api.users.verifyEmail(code);
      onVerified();
    } catch (failure) {
      log.error('Error verifying email:', failure);
      setError(errorMessage(failure, 'Invalid OTP. Please try again.'));
    } finally {
      setVerifying(false);
    }
  };

  return (
    <Modal labelledBy={titleId} width={420} className="v-profile-modal" onDismiss={onClose}>
      <button type="button" className="v-profile-modal__close" aria-label="Close modal" onClick={onClose}>
        <CloseIcon size={18} />
      </button>
      <h2 id={titleId} className="v-profile-modal__title">
        Verify Email
      </h2>
      <p className="v-profile-modal__text">Enter the 6-digit verification code sent to {email}</p>
      <form
        onSubmit={(event) => {
          event.preventDefault();
          void verify();
        }}
      >
        <input
          className="v-profile-code"
          aria-label="Verification code"
          inputMode="numeric"
          autoComplete="one-time-code"
          placeholder="Enter 6-digit OTP"
          maxLength={6}
          value={code}
          data-autofocus
          onChange={(event) => {
            setCode(event.target.value.replace(/\D/g, '').slice(0, 6));
            setError('');
          }}
        />
        {error ? (
          <p className="v-profile-outcome v-profile-outcome--error" role="alert">
            {error}
          </p>
        ) : null}
        <div className="v-profile-modal__actions">
          <Button variant="secondary" size="medium" onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" size="medium" disabled={code.length !== 6 || verifying}>
            {verifying ? 'Verifying...' : 'Verify'}
          </Button>
        </div>
      </form>
    </Modal>
  );
}
