// `admin-send-notification`: a push notification to every user, about an IPO or not, with a dry run that only
// counts who it would reach.
import { type FormEvent, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import type { PageProps } from '../../core/frame';
import { Button, TextField } from '../../core/widgets';
import { type IpoChoice, loadIpoChoices } from '../ipoChoices';
import { AdminPage } from '../components/AdminPage';
import { broadcastFrom } from '../rules';

type Outcome = { kind: 'success' | 'error' | 'info'; text: string };

export default function SendNotificationPage({ onBack }: PageProps) {
  return (
    <AdminPage heading="Send Notification" onBack={onBack}>
      <NotificationForm />
    </AdminPage>
  );
}

function NotificationForm() {
  const [aboutIpo, setAboutIpo] = useState(false);
  const [ipos, setIpos] = useState<IpoChoice[]>([]);
  const [iposLoading, setIposLoading] = useState(false);
  const [ipoId, setIpoId] = useState('');
  const [title, setTitle] = useState('');
  const [message, setMessage] = useState('');
  const [busy, setBusy] = useState<'send' | 'dry' | null>(null);
  const [outcome, setOutcome] = useState<Outcome | null>(null);

  const chooseIpo = (yes: boolean) => {
    setAboutIpo(yes);
    if (!yes) return;
    setIposLoading(true);
    loadIpoChoices()
      .then(setIpos)
      .catch((failure: unknown) => setOutcome({ kind: 'error', text: errorMessage(failure, 'Failed to load IPOs') }))
      .finally(() => setIposLoading(false));
  };

  const send = async (dryRun: boolean) => {
    if (!title.trim()) {
      setOutcome({ kind: 'error', text: 'Title is required' });
      return;
    }
    setBusy(dryRun ? 'dry' : 'send');
    setOutcome(null);
    try {
      const result = await api.notifications.broadcastNotification(broadcastFrom({ aboutIpo, ipoId, title, message }, dryRun));
      if (dryRun) {
        const reach = result.recipients === null ? '' : ` It would reach ${String(result.recipients)} ${result.recipients === 1 ? 'user' : 'users'}.`;
        setOutcome({ kind: 'info', text: `Dry run complete: nothing was sent.${reach}` });
      } else {
        setOutcome({ kind: 'success', text: 'Notification sent successfully.' });
        setTitle('');
        setMessage('');
        setIpoId('');
      }
    } catch (failure) {
      setOutcome({ kind: 'error', text: errorMessage(failure, 'Failed to send notification') });
    } finally {
      setBusy(null);
    }
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void send(false);
  };

  return (
    <form className="v-admin-card v-admin-notify" onSubmit={submit} noValidate>
      <fieldset className="v-admin-question">
        <legend>Is the notification about an IPO?</legend>
        <label>
          <input type="radio" name="about-ipo" checked={aboutIpo} onChange={() => chooseIpo(true)} /> Yes
        </label>
        <label>
          <input type="radio" name="about-ipo" checked={!aboutIpo} onChange={() => chooseIpo(false)} /> No
        </label>
      </fieldset>
      {aboutIpo && (
        <div className="v-field">
          <label className="v-field__label" htmlFor="v-admin-ipo">
            Select IPO
          </label>
          <select id="v-admin-ipo" className="v-admin-select" value={ipoId} onChange={(event) => setIpoId(event.target.value)}>
            <option value="">{iposLoading ? 'Loading...' : '— Select IPO —'}</option>
            {ipos.map((ipo) => (
              <option key={ipo.value} value={ipo.value}>
                {ipo.label}
              </option>
            ))}
          </select>
        </div>
      )}
      <TextField label="Title" required placeholder="Notification title" value={title} onChange={(event) => setTitle(event.target.value)} />
      <TextField
        label="Message (optional)"
        multiline
        placeholder="Leave empty to use title as message"
        value={message}
        onChange={(event) => setMessage(event.target.value)}
      />
      {outcome && (
        <p className={`v-admin-outcome v-admin-outcome--${outcome.kind}`} role={outcome.kind === 'error' ? 'alert' : 'status'}>
          {outcome.text}
        </p>
      )}
      <div className="v-admin-notify__actions">
        <Button variant="secondary" size="medium" disabled={busy !== null} onClick={() => void send(true)}>
          {busy === 'dry' ? 'Checking...' : 'Dry Run'}
        </Button>
        <Button type="submit" size="medium" disabled={busy !== null}>
          {busy === 'send' ? 'Sending...' : 'Send Notification'}
        </Button>
      </div>
    </form>
  );
}
