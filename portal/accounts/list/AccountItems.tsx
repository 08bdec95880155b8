// One account as a table row (list view) and as a card (grid view). Both are memoised: typing in the search
// field re-renders only the rows whose account or selection changed.
import { memo, type MouseEvent } from 'react';
import { Button, MaskedValue } from '../../core/widgets';
import { maskBankAccount } from '../export/rows';
import { type AccountView, dematNumber, hasBankDetails, noDpId, tagList } from '../model';
import { BrokerCaption, FailureBanner, FailureIcon, TagChips, TypeChip, UpiCaption, bankLine } from './parts';

export interface ItemProps {
  account: AccountView;
  selectable: boolean;
  selected: boolean;
  maskAccount: boolean;
  onToggle: (id: string) => void;
  onEdit: (account: AccountView) => void;
  onDelete: (account: AccountView) => void;
}

function SelectBox({ account, selected, onToggle }: Pick<ItemProps, 'account' | 'selected' | 'onToggle'>) {
  const label = account.nickname || account.userName;
  return (
    <input
      type="checkbox"
      className="acc-check"
      checked={selected}
      aria-label={`Select ${label}`}
      onChange={() => onToggle(account.id)}
      onClick={(event) => event.stopPropagation()}
    />
  );
}

export const AccountRow = memo(function AccountRow({ account, selectable, selected, maskAccount, onToggle, onEdit, onDelete }: ItemProps) {
  const bank = bankLine(account, maskAccount);
  return (
    <tr className={`acc-row${selected ? ' acc-row--selected' : ''}`} data-account-id={account.id}>
      {selectable ? (
        <td className="acc-cell acc-cell--check">
          <SelectBox account={account} selected={selected} onToggle={onToggle} />
        </td>
      ) : null}
      <td className="acc-cell acc-cell--name">
        {account.nickname ? <div className="acc-nickname">{account.nickname}</div> : null}
        <MaskedValue value={account.userName} type="name" as="div" className={account.nickname ? 'acc-subtle' : 'acc-name'} />
        <TagChips tags={tagList(account.tags)} />
        {bank ? <div className="acc-bank">{bank}</div> : null}
        <FailureBanner account={account} />
      </td>
      <td className="acc-cell">
        <MaskedValue value={account.panNumber} type="pan" />
      </td>
      <td className="acc-cell">
        <div className="acc-demat">
          <MaskedValue value={dematNumber(account)} type="demat" />
          <TypeChip type={account.accountType} />
          <FailureIcon account={account} />
        </div>
        <BrokerCaption account={account} />
      </td>
      <td className="acc-cell">
        {account.upiId ? (
          <>
            <MaskedValue value={account.upiId} type="upi" as="div" />
            <UpiCaption upiId={account.upiId} />
          </>
        ) : (
          '—'
        )}
      </td>
      <td className="acc-cell acc-cell--actions">
        <Button variant="secondary" size="small" onClick={() => onEdit(account)}>
          Edit
        </Button>
        <Button variant="danger" size="small" onClick={() => onDelete(account)}>
          Delete
        </Button>
      </td>
    </tr>
  );
});

export const AccountCard = memo(function AccountCard({ account, selectable, selected, maskAccount, onToggle, onEdit, onDelete }: ItemProps) {
  const toggle = (event: MouseEvent<HTMLElement>) => {
    if (!selectable) return;
    // Buttons, the eye and badges inside the card keep their own meaning.
    if ((event.target as HTMLElement).closest('button, a, input, [tabindex]')) return;
    onToggle(account.id);
  };
  return (
    <article
      className={`acc-card${selectable ? ' acc-card--selectable' : ''}${selected ? ' acc-card--selected' : ''}`}
      data-account-id={account.id}
      onClick={toggle}
    >
      <header className="acc-card__head">
        {selectable ? <SelectBox account={account} selected={selected} onToggle={onToggle} /> : null}
        <div className="acc-card__title">
          {account.nickname ? (
            <>
              <h3>{account.nickname}</h3>
              <MaskedValue value={account.userName} type="name" as="div" className="acc-subtle" />
            </>
          ) : (
            <MaskedValue value={account.userName} type="name" as="h3" />
          )}
        </div>
        <TypeChip type={account.accountType} />
      </header>
      <div className="acc-card__pan">
        <MaskedValue value={account.panNumber} type="pan" />
      </div>
      <TagChips tags={tagList(account.tags)} />
      <FailureBanner account={account} />
      <dl className="acc-card__rows">
        {account.accountType === 'NSDL' ? (
          <div>
            <dt>DP ID</dt>
            <dd>
              {account.dpId === noDpId ? '--' : <MaskedValue value={account.dpId} type="demat" />}
              <BrokerCaption account={account} />
            </dd>
          </div>
        ) : null}
        <div>
          <dt>Client ID</dt>
          <dd>
            <MaskedValue value={account.clientId} type="demat" />
            {account.accountType === 'NSDL' ? null : <BrokerCaption account={account} />}
          </dd>
        </div>
        <div>
          <dt>UPI ID</dt>
          <dd>
            {account.upiId ? <MaskedValue value={account.upiId} type="upi" /> : '—'}
            <UpiCaption upiId={account.upiId} />
          </dd>
        </div>
      </dl>
      {hasBankDetails(account) ? (
        <div className="acc-card__bank">
          <div className="acc-card__bank-title">Bank Details</div>
          <dl className="acc-card__rows">
            <div>
              <dt>Bank Name</dt>
              <dd>{account.bankName || '—'}</dd>
            </div>
            <div>
              <dt>Account Number</dt>
              <dd>{account.bankAccountNumber ? (maskAccount ? maskBankAccount(account.bankAccountNumber) : account.bankAccountNumber) : '—'}</dd>
            </div>
            <div>
              <dt>IFSC Code</dt>
              <dd>{account.bankIFSC || '—'}</dd>
            </div>
          </dl>
        </div>
      ) : null}
      <footer className="acc-card__actions">
        <Button variant="secondary" size="small" onClick={() => onEdit(account)}>
          Edit
        </Button>
        <Button variant="danger" size="small" onClick={() => onDelete(account)}>
          Delete
        </Button>
      </footer>
    </article>
  );
});
