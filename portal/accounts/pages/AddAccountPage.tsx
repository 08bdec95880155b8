// The accounts operations plug into the service client when this page loads.
import '../api';
import type { PageProps } from '../../core/frame';
import { AccountEntry } from '../form/AccountEntry';

const idText = (value: string | number | null): string | null => (value === null || value === '' ? null : String(value));

export default function AddAccountPage({ onBack, targetUserId, targetUserLabel }: PageProps) {
  return <AccountEntry mode="add" onBack={onBack} targetUserId={idText(targetUserId)} targetUserLabel={targetUserLabel} />;
}
