// One user's record as the service holds it, opened from the users table.
import { useEffect, useId, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import { dash, formatDateTime, indiaTimeZone } from '../../core/format';
import { CloseIcon, Loader, MaskedValue, Modal } from '../../core/widgets';
import type { UserDetails } from '../../profile';
import type { UserRow } from '../rules';

function when(value: string | null): string {
  if (!value) return dash;
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? dash : formatDateTime(date, { timeZone: indiaTimeZone });
}

export function UserDetailsModal({ row, onClose }: { row: UserRow; onClose: () => void }) {
  const titleId = useId();
  const [details, setDetails] = useState<UserDetails | null>(null);
  const [loadError, setError] = useState('');
  const error = row.id ? loadError : 'This user has no id.';

  useEffect(() => {
    if (!row.id) return undefined;
    let live = true;
    api.users
      .getById(row.id)
      .then((user) => {
        if (live) setDetails(user);
      })
      .catch((failure: unknown) => {
        if (live) setError(errorMessage(failure, 'Failed to load the user'));
      });
    return () => {
      live = false;
    };
  }, [row.id]);

  const facts: [string, React.ReactNode][] = details
    ? [
        ['User id', details.id ?? dash],
        ['Name', details.name ? <MaskedValue value={details.name} type="name" /> : dash],
        ['Mobile', details.mobile || dash],
        ['Email', details.email || dash],
        ['Role', details.role],
        ['Created At', when(details.createdAt)],
      ]
    : [];

  return (
    <Modal labelledBy={titleId} width={440} className="v-admin-modal" onDismiss={onClose}>
      <header className="v-admin-modal__head">
        <h2 id={titleId} className="v-admin-modal__title">
          User details
        </h2>
        <button type="button" className="v-admin-modal__close" aria-label="Close modal" onClick={onClose}>
          <CloseIcon size={18} />
        </button>
      </header>
      {error ? (
        <p className="v-admin__error" role="alert">
          {error}
        </p>
      ) : !details ? (
        <div className="v-admin__loading">
          <Loader size={32} />
        </div>
      ) : (
        <dl className="v-admin-facts">
          {facts.map(([label, value]) => (
            <div key={label}>
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
      )}
    </Modal>
  );
}
