// One platform's card: what is live, and the form that publishes a new version of it.
import { type CSSProperties, type FormEvent, useId, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import { formatDate, formatTime, indiaTimeZone } from '../../core/format';
import { Button, TextField, WarningIcon } from '../../core/widgets';
import type { AppVersion, Platform } from '../api';
import { AndroidIcon, AppleIcon } from './icons';

const look: Record<Platform, { name: string; accent: string; Icon: typeof AndroidIcon }> = {
  android: { name: 'Android', accent: '#3DDC84', Icon: AndroidIcon },
  ios: { name: 'iOS', accent: '#A2AAAD', Icon: AppleIcon },
};

/** "12 Aug 2026, 03:05 PM" in India. */
function updatedText(value: string): string {
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return value;
  return `${formatDate(date, { timeZone: indiaTimeZone })}, ${formatTime(date, { timeZone: indiaTimeZone, padHour: true })}`;
}

export interface VersionCardProps {
  platform: Platform;
  entry: AppVersion | null;
  onSaved: (entry: AppVersion) => void;
}

export function VersionCard({ platform, entry, onSaved }: VersionCardProps) {
  const { name, accent, Icon } = look[platform];
  const headingId = useId();
  const [version, setVersion] = useState(entry?.version ?? '');
  const [notes, setNotes] = useState(entry?.releaseNotes ?? '');
  const [active, setActive] = useState(true);
  const [saving, setSaving] = useState(false);
  const [outcome, setOutcome] = useState<{ kind: 'success' | 'error'; text: string } | null>(null);

  const edit = <T,>(set: (value: T) => void) => (value: T) => {
    set(value);
    setOutcome(null);
  };

  const save = async (event: FormEvent) => {
    event.preventDefault();
    const trimmed = version.trim();
    if (!trimmed) {
      setOutcome({ kind: 'error', text: 'Please enter a version number.' });
      return;
    }
    setSaving(true);
    setOutcome(null);
    try {
      const saved = await api.versions.update(platform, trimmed, notes.trim(), active);
      onSaved(saved);
      setOutcome({ kind: 'success', text: 'Version updated successfully.' });
    } catch (failure) {
      setOutcome({ kind: 'error', text: errorMessage(failure, 'Failed to update version') });
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className="v-version-card" style={{ '--accent': accent } as CSSProperties} aria-labelledby={headingId}>
      <header className="v-version-card__head">
        <span className="v-version-card__icon">
          <Icon />
        </span>
        <div>
          <h2 id={headingId} className="v-version-card__name">
            {name}
          </h2>
          <p className="v-version-card__live">{entry?.version ? `Live version: v${entry.version}` : 'No version published yet'}</p>
          {entry?.updatedAt && <p className="v-version-card__updated">Last updated {updatedText(entry.updatedAt)}</p>}
        </div>
      </header>
      {entry?.isScheduledMaintanance && (
        <p className="v-version-card__maintenance">
          <WarningIcon size={14} />
          {entry.maintananceMessage ? `Maintenance: ${entry.maintananceMessage}` : 'Scheduled maintenance is active'}
        </p>
      )}
      <form className="v-version-card__form" onSubmit={(event) => void save(event)} noValidate>
        <TextField
          label="New Version"
          required
          placeholder="e.g. 2.0.28"
          value={version}
          onChange={(event) => edit(setVersion)(event.target.value)}
        />
        <TextField
          label="Release Notes"
          multiline
          placeholder="Optional - what changed in this release"
          value={notes}
          onChange={(event) => edit(setNotes)(event.target.value)}
        />
        <label className="v-admin-check">
          <input type="checkbox" checked={active} onChange={(event) => edit(setActive)(event.target.checked)} />
          Mark as active version
        </label>
        {outcome && (
          <p className={`v-admin-outcome v-admin-outcome--${outcome.kind}`} role={outcome.kind === 'error' ? 'alert' : 'status'}>
            {outcome.text}
          </p>
        )}
        <Button type="submit" size="medium" disabled={saving || version.trim() === ''}>
          {saving ? 'Saving...' : 'Save'}
        </Button>
      </form>
    </section>
  );
}
