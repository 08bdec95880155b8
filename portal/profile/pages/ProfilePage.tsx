// The `profile` page: name, e-mail with its verification, date of birth, and leaving Vellora.
import { useEffect, useState, type FormEvent } from 'react';
import { api, currentUserMobile, errorMessage, isAdmin, logger } from '../../core/api';
import { settings } from '../../core/config';
import { navigate } from '../../core/frame';
import { Button, TextField } from '../../core/widgets';
import { RemoveAccountModal } from '../components/RemoveAccountModal';
import { useTimedOutcome } from '../components/useTimedOutcome';
import { VerifyEmailModal } from '../components/VerifyEmailModal';
import {
  cleanNameInput,
  dobForService,
  dobFromService,
  emailError,
  isValidEmail,
  nameError,
  readSavedProfile,
  saveFailure,
  writeSavedProfile,
} from '../rules';
import '../profile.css';

const log = logger('');

export default function ProfilePage() {
  const [mobile] = useState(() => currentUserMobile() ?? '');
  const [admin] = useState(() => isAdmin());
  const [fullName, setFullName] = useState('');
  const [nameProblem, setNameProblem] = useState('');
  const [email, setEmail] = useState('');
  const [emailProblem, setEmailProblem] = useState('');
  const [savedEmail, setSavedEmail] = useState('');
  const [verified, setVerified] = useState(false);
  const [dob, setDob] = useState('');
  const [saving, setSaving] = useState(false);
  const [verifyOpen, setVerifyOpen] = useState(false);
  const [removeOpen, setRemoveOpen] = useState(false);
  const save = useTimedOutcome();
  const emailNote = useTimedOutcome();

  useEffect(() => {
    let live = true;
    api.users
      .getProfile()
      .then((profile) => {
        if (!live) return;
        setFullName(profile.name);
        setEmail(profile.email);
        setSavedEmail(profile.email);
        setVerified(profile.isEmailVerified);
        setDob(dobFromService(profile.dob));
      })
      .catch((failure: unknown) => {
        log.error('Error fetching profile from API:', failure);
        const saved = live ? readSavedProfile() : null;
        if (!saved) return;
        setFullName(saved.fullName);
        setEmail(saved.email);
        setSavedEmail(saved.email);
        setVerified(saved.isEmailVerified);
        setDob(/^\d{4}-\d{2}-\d{2}$/.test(saved.dob) ? saved.dob : '');
      });
    return () => {
      live = false;
    };
  }, []);

  const emailIsSaved = isValidEmail(email) && email.trim() === savedEmail.trim() && savedEmail.trim() !== '';

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const problems = { name: nameError(fullName), email: emailError(email) };
    setNameProblem(problems.name);
    setEmailProblem(problems.email);
    if (problems.name || problems.email || saving) return;
    const name = fullName.trim();
    const mail = email.trim();
    setSaving(true);
    save.clear();
    try {
      await api.users.updateProfile({ name, email: mail, dob: dobForService(dob) });
      const copy = { mobileNumber: mobile, fullName: name, email: mail, dob, isEmailVerified: verified && mail !== '' };
      writeSavedProfile(copy);
      log.info('Profile saved successfully:', { email: mail !== '', dob: dob !== '' });
      setSavedEmail(mail);
      save.show({
        kind: 'success',
        text: mail
          ? 'Profile saved successfully! Please use the Verify Email option to verify your email address.'
          : 'Profile saved successfully!',
      });
    } catch (failure) {
      log.error('Failed to save profile:', failure);
      const shown = saveFailure(errorMessage(failure, ''), settings.supportEmail);
      save.show({ kind: 'error', text: shown.text }, shown.sticky);
    } finally {
      setSaving(false);
    }
  };

  const openVerify = () => {
    if (!isValidEmail(email)) {
      setEmailProblem('Please enter a valid email address');
      return;
    }
    setVerifyOpen(true);
  };

  return (
    <div className="v-profile">
      <header className="v-profile__head">
        <h1 className="v-profile__title">Profile</h1>
        {admin && (
          <Button variant="secondary" size="medium" onClick={() => navigate({ page: 'admin-users', navItem: 'profile' })}>
            Manage Users
          </Button>
        )}
      </header>

      <form className="v-profile-card" onSubmit={(event) => void submit(event)} noValidate>
        <TextField label="Mobile Number" required disabled value={mobile} placeholder="" readOnly />
        <TextField
          label="Full Name"
          placeholder="Enter your full name"
          value={fullName}
          error={nameProblem}
          autoComplete="name"
          onChange={(event) => {
            const { value, error } = cleanNameInput(event.target.value);
            setFullName(value);
            setNameProblem(error);
          }}
        />
        <div className="v-profile__email">
          <div className="v-profile__label-row">
            <label className="v-field__label" htmlFor="v-profile-email">
              Email
            </label>
            {emailIsSaved &&
              (verified ? (
                <span className="v-profile-badge">✓ Verified</span>
              ) : (
                <button type="button" className="v-profile-link" onClick={openVerify}>
                  Verify Email
                </button>
              ))}
          </div>
          <TextField
            id="v-profile-email"
            type="email"
            placeholder="Enter your email address"
            autoComplete="email"
            value={email}
            error={emailProblem}
            success={emailNote.outcome?.text}
            onChange={(event) => {
              setEmail(event.target.value);
              setEmailProblem(emailError(event.target.value));
              setVerified(false);
              emailNote.clear();
            }}
          />
        </div>
        <TextField
          label="Date of Birth"
          type="date"
          placeholder="Select date of birth"
          value={dob}
          max={new Date().toISOString().slice(0, 10)}
          onChange={(event) => setDob(event.target.value)}
        />
        {save.outcome ? (
          <p className={`v-profile-outcome v-profile-outcome--${save.outcome.kind}`} role={save.outcome.kind === 'error' ? 'alert' : 'status'}>
            {save.outcome.text}
          </p>
        ) : null}
        <div className="v-profile__actions">
          <Button type="submit" disabled={saving || !!nameProblem || !!emailProblem}>
            {saving ? 'Saving...' : 'Save'}
          </Button>
        </div>
      </form>

      <section className="v-profile-card v-profile-danger" aria-labelledby="v-profile-danger-title">
        <h2 id="v-profile-danger-title" className="v-profile-danger__title">
          Deactivate or Delete Account
        </h2>
        <p className="v-profile-danger__text">
          {'Deactivating your account hides your data but keeps it recoverable if you change your mind. '}
          Permanently deleting your account removes your data and cannot be undone.
        </p>
        <Button variant="danger" size="medium" onClick={() => setRemoveOpen(true)}>
          Deactivate or Delete Account
        </Button>
      </section>

      {verifyOpen && (
        <VerifyEmailModal
          email={email.trim()}
          onClose={() => setVerifyOpen(false)}
          onVerified={() => {
            setVerifyOpen(false);
            setVerified(true);
            const saved = readSavedProfile();
            if (saved) writeSavedProfile({ ...saved, isEmailVerified: true });
            emailNote.show({ kind: 'success', text: 'Email verified successfully!' });
          }}
        />
      )}
      {removeOpen && <RemoveAccountModal onClose={() => setRemoveOpen(false)} />}
    </div>
  );
}
