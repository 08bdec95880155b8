// The accounts operations plug into the service client when this page loads.
import '../api';
import type { PageProps } from '../../core/frame';
import { AccountEntry } from '../form/AccountEntry';
import { type AccountView, toAccountView } from '../model';

/** The account the list passed (an account view), or one stored as a service record. */
function accountOf(value: unknown): AccountView | null {
  if (value === null || typeof value !== 'object') return null;
  const candidate = value as Partial<AccountView>;
  if (typeof candidate.id === 'string' && typeof candidate.accountType === 'string' && typeof candidate.userName === 'string') {
    return candidate as AccountView;
  }
  return toAccountView(value) ?? null;
}

export default function EditAccountPage({ onBack, account, accountId }: PageProps) {
  const view = accountOf(account);
  const id = accountId === null ? (view?.id ?? null) : String(accountId);
  return <AccountEntry mode="edit" onBack={onBack} account={view} accountId={id} />;
}
