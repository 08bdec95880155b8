// The `login` page: the mobile number, then a code is sent and the frame moves on to the OTP page.
import { useState, type FormEvent, type KeyboardEvent } from 'react';
import { logger } from '../../core/api/log';
import { rememberMobile } from '../../core/api/session';
import { Logo, type PageProps } from '../../core/frame';
import { requestCode, type DeletedAccount } from '../api';
import { DeletedAccountView } from '../components/DeletedAccountView';
import { ShieldIcon, TickIcon } from '../components/icons';
import { LoginPanel } from '../components/Panels';
import { mobileError, mobileFromInput } from '../rules';
import '../signin.css';

const log = logger('');

export default function LoginPage({ onCodeSent }: PageProps) {
  const [mobile, setMobile] = useState('');
  const [error, setError] = useState('');
  const [sending, setSending] = useState(false);
  const [deleted, setDeleted] = useState<DeletedAccount | undefined>();

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (sending) return;
    const problem = mobileError(mobile);
    if (problem) {
      setError(problem);
      return;
    }
    rememberMobile(mobile);
    setDeleted(undefined);
    setSending(true);
    try {
      const outcome = await requestCode(mobile);
      if (outcome.kind === 'deleted') {
        setDeleted(outcome.account);
        return;
      }
      if (outcome.kind === 'refused') throw new Error(`HTTP error! status: ${String(outcome.status)}`);
      onCodeSent(mobile);
    } catch (failure) {
      log.error('Error sending OTP:', failure instanceof Error ? failure.message : String(failure));
      setError('Failed to send OTP. Please try again.');
    } finally {
      setSending(false);
    }
  };

  // "Send OTP" stays disabled until the number is complete, and a form whose only submit button is disabled
  // ignores Enter: check the number here so its message shows instead of nothing happening.
  const onFieldKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter' || mobile.length === 10) return;
    event.preventDefault();
    setError(mobileError(mobile));
  };

  return (
    <div className="v-signin">
      <LoginPanel />
      <section className="v-signin-form-panel">
        <div className="v-signin-form-panel__inner">
          <div className="v-signin-wordmark">
            <Logo tone="dark" />
          </div>
          {deleted ? (
            <>
              <DeletedAccountView account={deleted} />
              <button
                type="button"
                className="v-signin-link"
                onClick={() => {
                  setDeleted(undefined);
                  setMobile('');
                  setError('');
                }}
              >
                Use a different mobile number
              </button>
            </>
          ) : (
            <>
              <span className="v-signin-badge">👋 Welcome back</span>
              <h1 className="v-signin-title">Sign in to Vellora</h1>
              <p className="v-signin-lead">Enter your mobile number and we&apos;ll send you a one-time password.</p>
              <form className="v-signin-form" onSubmit={(event) => void submit(event)} noValidate>
                <label className="v-signin-label" htmlFor="v-login-mobile">
                  Mobile Number
                </label>
                <div className={`v-signin-field${error ? ' v-signin-field--invalid' : ''}`}>
                  <span className="v-signin-field__prefix">+91</span>
                  <input
                    id="v-login-mobile"
                    type="tel"
                    inputMode="tel"
                    autoComplete="tel-national"
                    required
                    placeholder="98765 43210"
                    value={mobile}
                    aria-invalid={error ? true : undefined}
                    aria-describedby={error ? 'v-login-error' : undefined}
                    onChange={(event) => {
                      setMobile(mobileFromInput(mobile, event.target.value));
                      setError('');
                    }}
                    onKeyDown={onFieldKey}
                  />
                  {mobile.length === 10 && (
                    <span className="v-signin-field__tick" aria-hidden="true">
                      <TickIcon />
                    </span>
                  )}
                </div>
                {error && (
                  <p id="v-login-error" className="v-signin-error" role="alert">
                    {error}
                  </p>
                )}
                <button
                  type="submit"
                  className="v-signin-button"
                  disabled={mobile.length !== 10 || sending}
                >
                  {sending ? 'Sending OTP…' : 'Send OTP'}
                </button>
              </form>
              <p className="v-signin-note">
                <ShieldIcon />
                Secure OTP login — we never ask for passwords.
              </p>
              <p className="v-signin-terms">
                By continuing, you agree to Vellora&apos;s <strong>Terms of Service</strong> &amp;{' '}
                <strong>Privacy Policy</strong>.
              </p>
            </>
          )}
        </div>
      </section>
    </div>
  );
}
