// The add and edit pages: one form for an investor account, cleaned while typing, checked per field, and saved.
import { type ReactNode, useEffect, useId, useRef, useState } from 'react';
import { BrokerBadge, UpiBadge } from '../../catalogues';
import { api, currentUserId, errorMessage, isAdmin, logger } from '../../core/api';
import { Button, InfoIcon, Loader, SuccessAnimation, SwitchTab, type UserSelection } from '../../core/widgets';
import { raiseRefreshAccounts } from '../events';
import { OwnerFilter, userLabel } from '../list/FilterBar';
import { useKnownUsers } from '../list/useKnownUsers';
import { type AccountView, type DepositoryType, noDpId, tagList } from '../model';
import {
  type AccountFormValues,
  type FieldErrors,
  cleanBankAccount,
  cleanClientId,
  cleanDpId,
  cleanIfsc,
  cleanName,
  cleanPan,
  cleanUpi,
  dpIdOnFocus,
  emptyForm,
  formRuleInput,
  hasErrors,
  nsdlDpIdPattern,
  switchType,
  validateAccount,
} from '../rules/form';
import { MaskedInput } from './MaskedInput';
import { SaveRefused, addAccount, texts, updateAccount } from './save';
import { TagInput } from './TagInput';
import { UpiSuggestions, useRecentUpiIds } from './UpiSuggestions';
import { useIfscLookup } from './useIfscLookup';
import '../accounts.css';

const log = logger('');

/** The form filled from an account view: NSDL DP IDs in their canonical form, bank details on when any is set. */
export function formFromAccount(account: AccountView): AccountFormValues {
  const type: DepositoryType = account.accountType === 'NSDL' ? 'NSDL' : 'CDSL';
  const stored = account.dpId === noDpId ? '' : account.dpId.trim().toUpperCase();
  const dpId = type === 'NSDL' ? (stored.startsWith('IN') ? stored : stored ? `IN${stored.replace(/[^0-9]/g, '').slice(0, 6)}` : 'IN') : '';
  const withBank = account.bankName !== '' || account.bankIFSC !== '' || account.bankAccountNumber !== '';
  return {
    type,
    applicantName: account.userName,
    panNumber: account.panNumber.toUpperCase(),
    upiId: account.upiId.toLowerCase(),
    clientId: account.clientId,
    dpId,
    nickname: account.nickname,
    tags: tagList(account.tags),
    withBank,
    bankAccountNumber: account.bankAccountNumber,
    bankIFSC: account.bankIFSC,
    bankName: account.bankName,
  };
}

export interface AccountEntryProps {
  mode: 'add' | 'edit';
  onBack: () => void;
  /** Add: the user an administrator adds for (from the accounts page's filter). */
  targetUserId?: string | null;
  targetUserLabel?: string;
  /** Edit: the account as the list passed it, else loaded by id. */
  account?: AccountView | null;
  accountId?: string | null;
}

type Submit = { state: 'idle' } | { state: 'running' } | { state: 'success'; message: string } | { state: 'error'; message: string };

export function AccountEntry(props: AccountEntryProps) {
  const { mode } = props;
  const [admin] = useState(() => isAdmin());
  const [ownId] = useState(() => currentUserId() ?? null);
  const [account, setAccount] = useState<AccountView | null>(props.account ?? null);
  const [loadingAccount, setLoadingAccount] = useState(mode === 'edit' && !props.account && !!props.accountId);

  useEffect(() => {
    if (mode !== 'edit' || props.account || !props.accountId) return undefined;
    let current = true;
    api.accounts.getById(props.accountId).then(
      (loaded) => {
        if (current) setAccount(loaded);
      },
      (error: unknown) => log.error('Failed to load account for editing', error),
    ).finally(() => {
      if (current) setLoadingAccount(false);
    });
    return () => {
      current = false;
    };
  }, [mode, props.account, props.accountId]);

  if (loadingAccount) {
    return (
      <div className="acc-page acc-entry">
        <div className="acc-state">
          <Loader size={32} />
        </div>
      </div>
    );
  }
  return <EntryForm {...props} admin={admin} ownId={ownId} account={account} key={account?.id ?? 'new'} />;
}

function EntryForm({ mode, onBack, targetUserId, targetUserLabel, account, accountId, admin, ownId }: AccountEntryProps & { admin: boolean; ownId: string | null }) {
  const ids = useId();
  const [values, setValues] = useState<AccountFormValues>(() => (account ? formFromAccount(account) : emptyForm('CDSL')));
  const [tried, setTried] = useState(false);
  const [submit, setSubmit] = useState<Submit>({ state: 'idle' });
  const [target, setTarget] = useState<string | null>(targetUserId ?? ownId);
  const users = useKnownUsers(admin && mode === 'add', 'Error fetching users in AddAccounts page:');
  const suggestionsFor = mode === 'add' ? (admin && target !== ownId ? target : undefined) : admin ? account?.userId : undefined;
  const recent = useRecentUpiIds(suggestionsFor);
  const [upiListOpen, setUpiListOpen] = useState(false);
  const upiField = useRef<HTMLDivElement>(null);
  const leaveTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(leaveTimer.current), []);

  const set = <K extends keyof AccountFormValues>(key: K, value: AccountFormValues[K]) => setValues((v) => ({ ...v, [key]: value }));
  const ifsc = useIfscLookup(values.withBank ? values.bankIFSC : '', (name) => set('bankName', name));
  const errors: FieldErrors = validateAccount(formRuleInput(values));
  const shown = (field: keyof FieldErrors): string | undefined => (tried ? errors[field] : undefined);

  const save = async () => {
    setTried(true);
    if (hasErrors(errors)) return;
    setSubmit({ state: 'running' });
    try {
      if (mode === 'add') {
        await addAccount(values, admin ? target : ownId, admin);
      } else {
        const id = account?.id ?? accountId;
        if (!account || !id) throw new SaveRefused(texts.noAccount);
        await updateAccount(values, account, admin, ownId);
      }
      setSubmit({ state: 'success', message: mode === 'add' ? texts.added : texts.updated });
      leaveTimer.current = setTimeout(() => {
        onBack();
        raiseRefreshAccounts();
      }, 1500);
    } catch (error) {
      const fallback = mode === 'add' ? texts.addError : texts.updateError;
      setSubmit({ state: 'error', message: error instanceof SaveRefused ? error.message : errorMessage(error, fallback) });
    }
  };

  const targetName =
    target === ownId ? 'Myself' : (target ? userLabel(users, target) : undefined) ?? (targetUserLabel || 'Selected User');
  const running = submit.state === 'running';
  const maskEdit = mode === 'edit';

  const field = (label: string, control: ReactNode, error?: string, extra?: ReactNode, required = true, htmlFor?: string) => (
    <div className={`acc-field${error ? ' acc-field--error' : ''}`}>
      <label className="v-field__label" htmlFor={htmlFor}>
        {label}
        {required ? <span className="v-field__required" aria-hidden="true">{' *'}</span> : null}
      </label>
      {control}
      {extra}
      {error ? (
        <div className="v-field__message v-field__message--error" role="alert">
          {error}
        </div>
      ) : null}
    </div>
  );

  const textInput = (
    key: 'applicantName' | 'panNumber' | 'upiId' | 'clientId' | 'dpId',
    kind: string,
    label: string,
    clean: (text: string) => string,
    extra: Partial<React.InputHTMLAttributes<HTMLInputElement>> = {},
  ) => {
    const common = {
      ...extra,
      id: `${ids}-${key}`,
      value: values[key],
      'aria-invalid': shown(key) ? true : undefined,
      onChange: (event: React.ChangeEvent<HTMLInputElement>) => set(key, clean(event.target.value)),
    };
    return maskEdit ? <MaskedInput kind={kind} label={label} {...common} /> : <input className="acc-input" {...common} />;
  };

  const dpValid = nsdlDpIdPattern.test(values.dpId);
  const cdslBroker = values.type === 'CDSL' && values.clientId.length >= 8 ? values.clientId.slice(0, 8) : '';

  return (
    <div className="acc-page acc-entry">
      <button type="button" className="acc-back" aria-label="Back to accounts" onClick={onBack}>
        <span aria-hidden="true">←</span> {mode === 'add' ? 'Add Account' : 'Edit Account'}
      </button>

      {admin && mode === 'add' ? (
        <OwnerFilter
          label="Adding account for:"
          selectionName={targetName}
          filtered={target !== ownId}
          filterTitle="Filter by user"
          resetText="Reset to Myself"
          selection={target}
          onSelect={(next: UserSelection) => {
            // "All users" names nobody to add for: the target stays.
            if (next !== null) setTarget(next);
          }}
          onReset={() => setTarget(ownId)}
        />
      ) : null}

      <form
        className="acc-card-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <h2>Account Details</h2>
        <SwitchTab<DepositoryType>
          label="Account type"
          options={[
            { value: 'CDSL', label: 'CDSL' },
            { value: 'NSDL', label: 'NSDL' },
          ]}
          value={values.type}
          onChange={(type) => setValues((v) => switchType(v, type))}
        />

        <div className="acc-form-grid">
          {field(
            'Nickname (Optional)',
            <input
              id={`${ids}-nickname`}
              className="acc-input"
              value={values.nickname}
              placeholder="e.g., My Trading Account, Dad's Account"
              onChange={(event) => set('nickname', event.target.value)}
            />,
            undefined,
            <Tip text="Provide a nickname to this account so you can identify this account easily while bidding on multiple accounts." />,
            false,
            `${ids}-nickname`,
          )}
          {field(
            'Tags (Optional)',
            <TagInput id={`${ids}-tags`} tags={values.tags} onChange={(tags) => set('tags', tags)} placeholder="e.g., Family, MySelf" />,
            undefined,
            <Tip text="Group accounts with tags like Family or MySelf so you can filter and find them faster later." />,
            false,
            `${ids}-tags`,
          )}
          {field(
            'Applicant Name',
            textInput('applicantName', 'name', 'Applicant Name', cleanName, { placeholder: 'Name exactly as per PAN card' }),
            shown('applicantName'),
            undefined,
            true,
            `${ids}-applicantName`,
          )}
          {field(
            'PAN Number',
            textInput('panNumber', 'pan', 'PAN Number', cleanPan, { placeholder: 'Enter PAN number (e.g., ABCDE1234F)', maxLength: 10 }),
            shown('panNumber'),
            undefined,
            true,
            `${ids}-panNumber`,
          )}
          {field(
            'UPI Id',
            <div className="acc-upi-field" ref={upiField}>
              {textInput('upiId', 'upi', 'UPI Id', cleanUpi, {
                placeholder: 'Enter UPI ID (e.g., yourname@paytm)',
                autoComplete: 'off',
                onFocus: () => setUpiListOpen(recent.ids.length > 0),
                onInput: () => setUpiListOpen(recent.ids.length > 0),
              })}
              <UpiSuggestions
                ids={recent.ids}
                header={recent.header}
                typed={values.upiId}
                open={upiListOpen}
                anchor={upiField}
                onPick={(id) => {
                  set('upiId', cleanUpi(id));
                  setUpiListOpen(false);
                }}
                onClose={() => setUpiListOpen(false)}
              />
            </div>,
            shown('upiId'),
            <UpiBadge upiId={values.upiId} showName separator=" - " className="acc-pill" />,
            true,
            `${ids}-upiId`,
          )}
          {values.type === 'NSDL'
            ? field(
                'DP ID',
                textInput('dpId', 'demat', 'DP ID', cleanDpId, {
                  placeholder: 'Enter DP ID (e.g., IN123456)',
                  maxLength: 8,
                  onFocus: () => set('dpId', dpIdOnFocus(values.dpId)),
                }),
                shown('dpId'),
                dpValid ? <BrokerBadge dpId={values.dpId} showName separator=" - " className="acc-pill" /> : null,
                true,
                `${ids}-dpId`,
              )
            : null}
          {field(
            'Client ID / Beneficiary Number',
            textInput('clientId', 'demat', 'Client ID / Beneficiary Number', (t) => cleanClientId(t, values.type), {
              placeholder: values.type === 'CDSL' ? 'Enter 16-digit client ID' : 'Enter 8-digit client ID',
              inputMode: 'numeric',
            }),
            shown('clientId'),
            cdslBroker ? <BrokerBadge dpId={cdslBroker} showName separator=" - " className="acc-pill" /> : null,
            true,
            `${ids}-clientId`,
          )}
        </div>

        <fieldset className="acc-bank-choice">
          <legend>
            Do you want to add Bank Detail for Form Print?{' '}
            <Tip text="IPO Bidding using UPI is allowed till ₹5,00,000 only, for higher bid you need to choose Form Bidding option and here we try to make life easier, you just need to submit the form to the bank which is prepared by us." />
          </legend>
          <label>
            <input type="radio" name={`${ids}-bank`} checked={values.withBank} onChange={() => set('withBank', true)} /> Yes
          </label>
          <label>
            <input
              type="radio"
              name={`${ids}-bank`}
              checked={!values.withBank}
              onChange={() => setValues((v) => ({ ...v, withBank: false, bankAccountNumber: '', bankIFSC: '', bankName: '' }))}
            />{' '}
            No
          </label>
        </fieldset>

        {values.withBank ? (
          <div className="acc-form-grid">
            {field(
              'Bank Account Number',
              <input
                id={`${ids}-acno`}
                className="acc-input"
                value={values.bankAccountNumber}
                placeholder="Enter bank account number"
                inputMode="numeric"
                onChange={(event) => set('bankAccountNumber', cleanBankAccount(event.target.value))}
              />,
              shown('bankAccountNumber'),
              undefined,
              false,
              `${ids}-acno`,
            )}
            {field(
              'Bank IFSC',
              <input
                id={`${ids}-ifsc`}
                className="acc-input"
                value={values.bankIFSC}
                placeholder="Enter 11-digit IFSC code"
                onChange={(event) => set('bankIFSC', cleanIfsc(event.target.value))}
              />,
              shown('bankIFSC'),
              <div className="acc-ifsc" aria-live="polite">
                {ifsc.looking ? (
                  <>
                    <Loader size={14} /> Looking up IFSC...
                  </>
                ) : ifsc.error ? (
                  <span className="acc-ifsc__error">{ifsc.error}</span>
                ) : ifsc.branch ? (
                  <span className="acc-ifsc__branch">
                    <PinIcon /> {ifsc.branch}
                  </span>
                ) : null}
              </div>,
              false,
              `${ids}-ifsc`,
            )}
            {field(
              'Bank Name',
              <input
                id={`${ids}-bankname`}
                className="acc-input"
                value={values.bankName}
                disabled={ifsc.looking}
                placeholder={values.bankIFSC.length === 11 && ifsc.looking ? 'Fetching bank name...' : 'Auto-filled from IFSC code'}
                onChange={(event) => set('bankName', event.target.value)}
              />,
              undefined,
              undefined,
              false,
              `${ids}-bankname`,
            )}
          </div>
        ) : null}

        {submit.state === 'error' ? (
          <div className="acc-error-box" role="alert">
            {submit.message}
          </div>
        ) : null}
        {submit.state === 'success' ? (
          <div className="acc-success-box" role="status">
            <SuccessAnimation size={48} />
            {submit.message}
          </div>
        ) : null}

        <div className="acc-form-actions">
          <Button type="button" variant="secondary" size="medium" onClick={onBack}>
            Back
          </Button>
          <Button type="submit" size="medium" disabled={running || submit.state === 'success'}>
            {mode === 'add' ? (running ? 'Adding...' : 'Add Account') : running ? 'Saving...' : 'Save Changes'}
          </Button>
        </div>
      </form>
    </div>
  );
}

function Tip({ text }: { text: string }) {
  return (
    <span className="acc-tip" title={text} aria-label={text} role="img">
      <InfoIcon size={14} />
    </span>
  );
}

function PinIcon() {
  return (
    <svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
      <path d="M12 21s-7-6.2-7-11.5A7 7 0 0 1 19 9.5C19 14.8 12 21 12 21Z" />
      <circle cx="12" cy="9.5" r="2.5" />
    </svg>
  );
}
