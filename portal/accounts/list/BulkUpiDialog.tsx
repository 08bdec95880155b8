// "Bulk Update UPI ID": one new UPI ID for the selected accounts, with the owner's recent UPI IDs as suggestions.
import { useId, useRef, useState } from 'react';
import { Button, Modal, showToast } from '../../core/widgets';
import { UpiSuggestions, useRecentUpiIds } from '../form/UpiSuggestions';
import { upiPattern } from '../rules/form';

export interface BulkUpiDialogProps {
  count: number;
  /** Whose recent UPI IDs to suggest (none: the signed-in user's). */
  suggestionsFor: string | undefined;
  onSubmit: (upiId: string) => Promise<boolean>;
  onClose: () => void;
}

export const emptyUpiText = 'UPI ID cannot be empty';
export const badUpiText = 'Invalid UPI ID format (e.g., name@upi)';

/** The trimmed value's problem, if any (shown as an error toast). */
export function bulkUpiProblem(value: string): string | undefined {
  const trimmed = value.trim();
  if (!trimmed) return emptyUpiText;
  if (!upiPattern.test(trimmed)) return badUpiText;
  return undefined;
}

export function BulkUpiDialog({ count, suggestionsFor, onSubmit, onClose }: BulkUpiDialogProps) {
  const [value, setValue] = useState('');
  const [busy, setBusy] = useState(false);
  const [listOpen, setListOpen] = useState(false);
  const recent = useRecentUpiIds(suggestionsFor);
  const titleId = useId();
  const field = useRef<HTMLInputElement>(null);
  const plural = count > 1 ? 's' : '';

  const submit = async () => {
    const problem = bulkUpiProblem(value);
    if (problem) {
      showToast({ kind: 'error', message: problem, exclusive: true });
      return;
    }
    setBusy(true);
    const done = await onSubmit(value.trim().toLowerCase());
    setBusy(false);
    if (done) onClose();
  };

  return (
    <Modal labelledBy={titleId} width={460} onDismiss={busy ? undefined : onClose} className="acc-modal">
      <h2 id={titleId} className="acc-modal__title">
        Bulk Update UPI ID
      </h2>
      <p className="acc-modal__text">
        You are updating the UPI ID for {count} selected account{plural}. Rest of the account details will remain exactly the same.
      </p>
      <form
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        <label className="v-field__label" htmlFor={`${titleId}-upi`}>
          New UPI ID
        </label>
        <div className="acc-upi-field">
          <input
            ref={field}
            id={`${titleId}-upi`}
            className="acc-input"
            value={value}
            placeholder="e.g., username@paytm"
            autoComplete="off"
            data-autofocus=""
            onFocus={() => setListOpen(recent.ids.length > 0)}
            onChange={(event) => {
              setValue(event.target.value);
              setListOpen(recent.ids.length > 0);
            }}
          />
          <UpiSuggestions
            ids={recent.ids}
            header={recent.header}
            typed={value}
            open={listOpen}
            anchor={field}
            onPick={(id) => {
              setValue(id);
              setListOpen(false);
            }}
            onClose={() => setListOpen(false)}
          />
        </div>
        <div className="acc-modal__actions">
          <Button type="button" variant="secondary" size="medium" onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button type="submit" size="medium" disabled={busy || value.trim() === ''}>
            {busy ? 'Updating...' : `Update ${String(count)} Account${plural}`}
          </Button>
        </div>
      </form>
    </Modal>
  );
}
