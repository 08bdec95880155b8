// Pieces of an account shared by the table row and the card.
import { BrokerBadge, UpiBadge } from '../../catalogues';
import { formatDate } from '../../core/format';
import { WarningIcon } from '../../core/widgets';
import { maskBankAccount } from '../export/rows';
import { type AccountView, brokerKey, needsAttention } from '../model';

export function TypeChip({ type }: { type: string }) {
  const kind = type === 'NSDL' ? 'nsdl' : 'cdsl';
  return <span className={`acc-type acc-type--${kind}`}>{type.toUpperCase() || '—'}</span>;
}

function dateOf(iso: string | null): string | undefined {
  if (!iso) return undefined;
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? undefined : formatDate(d);
}

/** "Verification failed: <reason> · 12 Aug 2026" for an account that needs attention. */
export function FailureBanner({ account }: { account: AccountView }) {
  if (!needsAttention(account)) return null;
  const date = dateOf(account.dpVerStatusUpdatedOn);
  return (
    <div className="acc-failure" role="note">
      <WarningIcon size={14} />
      <span>
        {account.dpVerReason ? `Verification failed: ${account.dpVerReason}` : 'Details could not be verified'}
        {date ? ` · ${date}` : ''}
      </span>
    </div>
  );
}

/** The warning icon beside the demat number, with what is known of the failure. */
export function FailureIcon({ account }: { account: AccountView }) {
  if (!needsAttention(account)) return null;
  const date = dateOf(account.dpVerStatusUpdatedOn);
  const tip = `Verification failed${account.dpVerReason ? `: ${account.dpVerReason}` : ''}${date ? ` (as of ${date})` : ''}`;
  return (
    <span className="acc-failure-icon" title={tip} aria-label={tip} role="img">
      <WarningIcon size={14} />
    </span>
  );
}

/**
 * "🏦 Bank | A/C: 123 | IFSC: SBIN0001707", only the parts present. The account number shows its last four
 * digits only while confidential mode masks account data.
 */
export function bankLine(account: AccountView, maskAccount: boolean): string {
  const parts: string[] = [];
  if (account.bankName) parts.push(`🏦 ${account.bankName}`);
  if (account.bankAccountNumber) parts.push(`A/C: ${maskAccount ? maskBankAccount(account.bankAccountNumber) : account.bankAccountNumber}`);
  if (account.bankIFSC) parts.push(`IFSC: ${account.bankIFSC}`);
  return parts.join(' | ');
}

export function TagChips({ tags }: { tags: string[] }) {
  if (tags.length === 0) return null;
  return (
    <span className="acc-tags">
      {tags.map((t) => (
        <span key={t} className="acc-tag">
          {t}
        </span>
      ))}
    </span>
  );
}

export function BrokerCaption({ account }: { account: AccountView }) {
  return <BrokerBadge dpId={brokerKey(account)} showName separator=" - " className="acc-caption" />;
}

export function UpiCaption({ upiId }: { upiId: string }) {
  return <UpiBadge upiId={upiId} showName separator=" - " className="acc-caption" />;
}
