// Shown in place of the form when the service says the number's account was deleted or deactivated.
import { settings } from '../../core/config';
import type { DeletedAccount } from '../api';
import { deletionTimeText } from '../rules';
import { DeletedIcon, MailIcon } from './icons';

export function DeletedAccountView({ account }: { account: DeletedAccount }) {
  return (
    <section className="v-deleted" aria-labelledby="v-deleted-title">
      <span className="v-deleted__icon">
        <DeletedIcon />
      </span>
      <h2 id="v-deleted-title" className="v-deleted__title">
        Account Deleted
      </h2>
      <p className="v-deleted__message">{account.message}</p>
      {(account.deletedAt ?? account.deletedReason) && (
        <dl className="v-deleted__facts">
          {account.deletedAt && (
            <div>
              <dt>Deleted on</dt>
              <dd>{deletionTimeText(account.deletedAt)}</dd>
            </div>
          )}
          {account.deletedReason && (
            <div>
              <dt>Reason</dt>
              <dd>{account.deletedReason}</dd>
            </div>
          )}
        </dl>
      )}
      <a className="v-signin-button v-signin-button--secondary" href={`mailto:${settings.supportEmail}`}>
        <MailIcon />
        {`Contact ${settings.supportEmail}`}
      </a>
    </section>
  );
}
