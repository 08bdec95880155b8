// The accounts operations plug into the service client when this page loads.
import '../api';
import type { PageProps } from '../../core/frame';
import { AccountsView } from '../list/AccountsView';

export default function AccountsPage({ onEditAccount }: PageProps) {
  return <AccountsView onEditAccount={onEditAccount} />;
}
