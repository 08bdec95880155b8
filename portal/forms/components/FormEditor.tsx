// The create and edit screens. The price comes from the IPO, the quantity from whole lots and the amount from
// both, so only the lots (and a retail bid's cut-off choice) are typed.
import { useMemo, useState, type FormEvent } from 'react';
import type { AccountView } from '../../accounts';
import { formatRupees } from '../../core/format';
import { Button, InfoIcon, MaskedValue, useConfidentialMode } from '../../core/widgets';
import { repeatedPans, type AccountChoice } from '../rules/accounts';
import { rupeesInWords } from '../rules/amountWords';
import { amountPaise, categoryNames, categoryOf, cutOffAllowed, readLots, upiCanTake } from '../rules/bid';
import { documentKinds, otherKindNote, printableKind, type DocumentKind, type FormRow, type IpoChoice } from '../rules/forms';
import { AccountPicker } from './AccountPicker';
import { ChoiceDropdown, type ChoiceOption } from './ChoiceDropdown';

export interface FormRequest {
  ipo: IpoChoice;
  kind: DocumentKind;
  accounts: AccountView[];
  lots: number;
  cutOff: boolean;
}

export interface FormEditorProps {
  ipos: readonly IpoChoice[];
  accounts: readonly AccountChoice[];
  /** Forms made already, for the one-application-per-PAN check. */
  rows: readonly FormRow[];
  ipoKey: string;
  kind: string;
  /** The row being edited; none on the create screen. */
  editing?: FormRow;
  onBack: () => void;
  onSubmit: (request: FormRequest) => Promise<void>;
}

const rupeesOf = (paise: number): string => formatRupees(paise / 100);

export function ipoOptions(ipos: readonly IpoChoice[]): ChoiceOption[] {
  return ipos.map((ipo) => ({
    value: ipo.key,
    label: ipo.symbol && ipo.symbol !== ipo.name ? `${ipo.name} (${ipo.symbol})` : ipo.name,
    disabled: ipo.reason !== '',
    note: ipo.reason || undefined,
  }));
}

export const kindOptions: ChoiceOption[] = documentKinds.map((kind) => ({
  value: kind,
  label: kind,
  disabled: kind !== printableKind,
  note: kind === printableKind ? undefined : otherKindNote,
}));

export function FormEditor({ ipos, accounts, rows, ipoKey: initialIpo, kind: initialKind, editing, onBack, onSubmit }: FormEditorProps) {
  const mode = useConfidentialMode();
  const [ipoKey, setIpoKey] = useState(editing?.ipo.key ?? initialIpo);
  const [kind, setKind] = useState(editing?.kind ?? (initialKind === printableKind ? initialKind : ''));
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const [lotsText, setLotsText] = useState(editing ? String(editing.lots) : '1');
  const [cutOffWanted, setCutOffWanted] = useState(editing?.cutOff ?? false);
  const [errors, setErrors] = useState<string[]>([]);
  const [busy, setBusy] = useState(false);

  // An edited row keeps the IPO terms it was made with; a new form takes the catalogue's.
  const ipo = editing?.ipo ?? ipos.find((i) => i.key === ipoKey && i.reason === '');
  const lots = readLots(lotsText);
  const qty = ipo && !lots.error ? lots.lots * ipo.lotSize : undefined;
  const amount = ipo && !lots.error ? amountPaise({ lots: lots.lots, lotSize: ipo.lotSize, pricePaise: ipo.pricePaise }) : undefined;
  const cutOffOk = amount === undefined || cutOffAllowed(amount);
  const cutOff = cutOffWanted && cutOffOk;
  const chosenAccounts = useMemo(() => accounts.filter((c) => c.selectable && selected.has(c.account.id)).map((c) => c.account), [accounts, selected]);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const found: string[] = [];
    if (!ipo) found.push('Select an IPO.');
    if (kind !== printableKind) found.push('Select a category.');
    if (!editing && chosenAccounts.length === 0) found.push('Select at least one account.');
    if (lots.error) found.push(lots.error);
    if (ipo && !editing) {
      const others = rows.filter((r) => r.ipo.key === ipo.key).map((r) => ({ accountId: r.accountId, panNumber: r.panNumber }));
      for (const pan of repeatedPans(chosenAccounts, others)) {
        found.push(`PAN ${mode.mask('pan', pan)} would apply twice for this IPO; a PAN may apply only once.`);
      }
    }
    setErrors(found);
    if (found.length || !ipo) return;
    setBusy(true);
    try {
      await onSubmit({ ipo, kind: printableKind, accounts: chosenAccounts, lots: lots.lots, cutOff });
    } finally {
      setBusy(false);
    }
  };

  const priceText = ipo ? (ipo.minPricePaise === undefined ? rupeesOf(ipo.pricePaise) : `${rupeesOf(ipo.minPricePaise)} – ${rupeesOf(ipo.pricePaise)}`) : '';

  return (
    <form className="fp-editor" onSubmit={(e) => void submit(e)} noValidate>
      <div className="fp-editor__head">
        <button type="button" className="fp-back" onClick={onBack}>
          ← Back
        </button>
        <h2>{editing ? 'Edit Form Details' : 'Form Details'}</h2>
      </div>

      <div className="fp-grid">
        <ChoiceDropdown
          label="Select IPO"
          placeholder="IPO Name"
          options={editing ? ipoOptions([editing.ipo]) : ipoOptions(ipos)}
          value={ipoKey}
          onChange={setIpoKey}
          readOnly={!!editing}
          emptyText="No IPO is open for bidding right now."
        />
        <ChoiceDropdown label="Select Category" placeholder="Select Category" options={kindOptions} value={kind} onChange={setKind} readOnly={!!editing} />
        {editing ? (
          <>
            <ReadOnlyField label="Select Account" value={mode.mask('name', editing.userName)} />
            <ReadOnlyField label="PAN Number" value={mode.mask('pan', editing.panNumber)} />
            <ReadOnlyField label="Type" value={editing.kind} />
          </>
        ) : (
          <AccountPicker choices={accounts} selected={selected} onChange={setSelected} />
        )}
        <ReadOnlyField label="IPO Price" value={priceText} placeholder="Price per share" />
        <label className="fp-field">
          <span className="fp-label">
            Lots <span className="fp-required" aria-hidden="true">*</span>
          </span>
          <input
            className="fp-input"
            inputMode="numeric"
            placeholder="Number of lots"
            value={lotsText}
            onChange={(e) => setLotsText(e.target.value)}
            aria-invalid={lotsText !== '' && !!lots.error}
          />
          {ipo ? <span className="fp-hint">1 lot = {ipo.lotSize} shares</span> : null}
        </label>
        <ReadOnlyField label="Qty" value={qty === undefined ? '' : String(qty)} placeholder="Total quantity" />
        <ReadOnlyField label="Total Amount" value={amount === undefined ? '' : rupeesOf(amount)} placeholder="Total investment amount" />
      </div>

      {amount !== undefined ? (
        <div className="fp-terms">
          <p className="fp-terms__words">{rupeesInWords(amount)}</p>
          <p>Investor category: {categoryNames[categoryOf(amount)]}</p>
          <label className="fp-check">
            <input type="checkbox" checked={cutOff} disabled={!cutOffOk} onChange={(e) => setCutOffWanted(e.target.checked)} />
            Bid at cut-off price {cutOffOk ? '' : '(only for retail bids up to ₹2,00,000)'}
          </label>
          {upiCanTake(amount) ? (
            <p className="fp-notice" role="note">
              <InfoIcon size={16} /> Up to ₹5,00,000 a UPI bid is simpler: no printed form and no visit to the bank. Use Apply IPO for
              this amount.
            </p>
          ) : null}
        </div>
      ) : null}

      {!editing && chosenAccounts.length > 0 ? (
        <section className="fp-section">
          <h3>Account Details</h3>
          <div className="fp-table-wrap">
            <table className="fp-table">
              <thead>
                <tr>
                  <th scope="col">
                    <input type="checkbox" aria-label="All chosen accounts" checked onChange={() => setSelected(new Set())} />
                  </th>
                  <th scope="col">User Name</th>
                  <th scope="col">PAN Number</th>
                  <th scope="col">Type</th>
                </tr>
              </thead>
              <tbody>
                {chosenAccounts.map((account) => (
                  <tr key={account.id}>
                    <td>
                      <input
                        type="checkbox"
                        checked
                        aria-label="Chosen"
                        onChange={() => {
                          const next = new Set(selected);
                          next.delete(account.id);
                          setSelected(next);
                        }}
                      />
                    </td>
                    <td>
                      <MaskedValue value={account.userName} type="name" />
                    </td>
                    <td>
                      <MaskedValue value={account.panNumber} type="pan" />
                    </td>
                    <td>{account.accountType}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </section>
      ) : null}

      {errors.length ? (
        <ul className="fp-errors" role="alert">
          {errors.map((e) => (
            <li key={e}>{e}</li>
          ))}
        </ul>
      ) : null}

      <div className="fp-actions">
        <Button variant="secondary" size="medium" onClick={onBack}>
          Back
        </Button>
        <Button type="submit" size="medium" disabled={busy}>
          {editing ? 'Save' : 'Submit'}
        </Button>
      </div>
    </form>
  );
}

function ReadOnlyField({ label, value, placeholder }: { label: string; value: string; placeholder?: string }) {
  return (
    <label className="fp-field">
      <span className="fp-label">{label}</span>
      <input className="fp-input" readOnly value={value} placeholder={placeholder} />
    </label>
  );
}
