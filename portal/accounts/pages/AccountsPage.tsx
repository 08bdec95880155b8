import type { PageProps } from '../../core/frame';
import { AccountsView } from '../list/AccountsView';

export default function AccountsPage({ onEditAccount }: PageProps) {
  return <AccountsView onEditAccount={onEditAccount} />;
}
