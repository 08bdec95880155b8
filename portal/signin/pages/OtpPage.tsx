// The `otp` page: six code boxes, the resend countdown, and the token hand-over to the frame.
import { useEffect, useState, type FormEvent } from 'react';
import { logger } from '../../core/api/log';
import { beginSession } from '../../core/api/session';
import { Logo, type PageProps } from '../../core/frame';
import { requestCode, verifyCode, type DeletedAccount, type VerifyOutcome } from '../api';
import { DeletedAccountView } from '../components/DeletedAccountView';
import { BackIcon, RefreshIcon, ShieldIcon } from '../components/icons';
import { OtpBoxes } from '../components/OtpBoxes';
import { OtpPanel } from '../components/Panels';
import {
  codeLength,
  emptyBoxes,
  resendCountdownText,
  resendWaitSeconds,
  shownMobile,
  tenDigits,
  type CodeBoxes,
} from '../rules';
import '../signin.css';

const log = logger('');

export default function OtpPage({ mobile, onChangeNumber, onSignedIn }: PageProps) {
  const digits = tenDigits(mobile);
  const shown = shownMobile(mobile);
  const [boxes, setBoxes] = useState<CodeBoxes>(emptyBoxes);
  const [focusKey, setFocusKey] = useState(0);
  const [error, setError] = useState('');
  const [note, setNote] = useState('');
  const [verifying, setVerifying] = useState(false);
  const [resending, setResending] = useState(false);
  const [deleted, setDeleted] = useState<DeletedAccount | undefined>();
  // The countdown is derived from a deadline, so a late timer never makes it run slow.
  const [resendAt, setResendAt] = useState(() => Date.now() + resendWaitSeconds * 1000);
  const [now, setNow] = useState(() => Date.now());
  const countdown = Math.max(0, Math.ceil((resendAt - now) / 1000));

  useEffect(() => {
    if (!digits) onChangeNumber();
  }, [digits, onChangeNumber]);

  useEffect(() => {
    const timer = window.setInterval(() => {
      const current = Date.now();
      setNow(current);
      if (current >= resendAt) window.clearInterval(timer);
    }, 1000);
    return () => window.clearInterval(timer);
  }, [resendAt]);

  if (!digits) {
    return (
      <div className="v-signin-redirect" role="status">
        <span className="v-spinner" aria-hidden="true" />
        Redirecting you to login…
      </div>
    );
  }

  const code = boxes.join('');
  const complete = code.length === codeLength && /^\d+$/.test(code);

  const verify = async (event: FormEvent) => {
    event.preventDefault();
    // Enter reaches the form even while the button is disabled; one code is checked once.
    if (verifying) return;
    if (!complete) {
      setError('Please enter the complete 6-digit OTP');
      return;
    }
    setVerifying(true);
    try {
      let outcome: VerifyOutcome;
      try {
        outcome = await verifyCode(digits, code);
      } catch (failure) {
        log.error('Error verifying OTP:', failure instanceof Error ? failure.message : String(failure));
        setError('Invalid OTP. Please try again.');
        return;
      }
      switch (outcome.kind) {
        case 'deleted':
          setDeleted(outcome.account);
          return;
        case 'refused':
          log.error('Error verifying OTP:', `HTTP error! status: ${String(outcome.status)}`);
          setError('Invalid OTP. Please try again.');
          return;
        case 'no-token':
          log.error('No token found in response! Response structure:', outcome.shape);
          setError('Authentication failed. Please try again.');
          return;
        case 'token':
          beginSession(outcome.token, digits);
          onSignedIn();
      }
    } finally {
      setVerifying(false);
    }
  };

  const resend = async () => {
    if (countdown > 0 || resending) return;
    setResending(true);
    setNote('');
    try {
      // Only the status counts for a resend; a deleted-account answer is not shown here.
      const outcome = await requestCode(digits);
      if (outcome.kind === 'refused' || (outcome.kind === 'deleted' && !outcome.ok)) {
        throw new Error(`HTTP error! status: ${String(outcome.status)}`);
      }
      setBoxes(emptyBoxes);
      setFocusKey((k) => k + 1);
      setError('');
      const restarted = Date.now();
      setNow(restarted);
      setResendAt(restarted + resendWaitSeconds * 1000);
      setNote('A new code is on its way.');
    } catch (failure) {
      log.error('Error resending OTP:', failure instanceof Error ? failure.message : String(failure));
      setNote('Could not resend right now. Please try again.');
    } finally {
      setResending(false);
    }
  };

  return (
    <div className="v-signin">
      <OtpPanel shownNumber={shown} />
      <section className="v-signin-form-panel">
        <div className="v-signin-form-panel__inner">
          <div className="v-signin-wordmark">
            <Logo tone="dark" />
          </div>
          <button type="button" className="v-signin-link v-signin-back" onClick={onChangeNumber}>
            <BackIcon />
            Change number
          </button>
          {deleted ? (
            <DeletedAccountView account={deleted} />
          ) : (
            <>
              <span className="v-signin-badge">🔐 Verify it&apos;s you</span>
              <h1 className="v-signin-title">Enter verification code</h1>
              <p className="v-signin-lead">
                We&apos;ve sent a 6-digit code to <strong>{shown}</strong>
              </p>
              <form className="v-signin-form" onSubmit={(event) => void verify(event)} noValidate>
                <OtpBoxes
                  boxes={boxes}
                  focusKey={focusKey}
                  invalid={Boolean(error)}
                  onChange={(next) => {
                    setBoxes(next);
                    setError('');
                  }}
                />
                {error && (
                  <p className="v-signin-error" role="alert">
                    {error}
                  </p>
                )}
                <div className="v-signin-resend">
                  {countdown > 0 ? (
                    <span>{resendCountdownText(countdown)}</span>
                  ) : (
                    <button
                      type="button"
                      className="v-signin-link"
                      disabled={resending}
                      onClick={() => void resend()}
                    >
                      {resending ? (
                        <>
                          <RefreshIcon spinning />
                          Resending…
                        </>
                      ) : (
                        'Resend OTP'
                      )}
                    </button>
                  )}
                </div>
                {note && (
                  <p className="v-signin-resend-note" role="status">
                    {note}
                  </p>
                )}
                <button type="submit" className="v-signin-button" disabled={!complete || verifying}>
                  {verifying ? 'Verifying…' : 'Verify & Continue'}
                </button>
              </form>
              <p className="v-signin-note">
                <ShieldIcon />
                Your code is single-use and expires automatically.
              </p>
            </>
          )}
        </div>
      </section>
    </div>
  );
}
