// Editing one bid: what the exchange holds for it, a new UPI ID where the rules allow one, and withdrawing it.
// The bid and its IPO are read fresh, so the choices offered follow the bid's status now, not when it was opened.
import { useEffect, useState, type FormEvent } from 'react';
import { api } from '../../core/api';
import { formatIndianNumber } from '../../core/format';
import { MaskedValue, WarningIcon, confidentialMode } from '../../core/widgets';
import { marketNow, type IpoRecord } from '../../ipo';
import type { Bid } from '../model';
import { bidEditOptions, checkBidUpi, lotCount, modificationOpen } from '../rules/actions';
import { categoryText } from '../rules/status';
import { BidStatusBadge } from '../list/BidCard';
import { cancelBid, submitUpiChange } from '../list/bidActions';
import { toBidsIpo, type BidsIpo } from '../list/items';
import { editTarget, findBid } from './target';

type Loaded = { bid: Bid; ipo: BidsIpo | undefined; lotSize: number | undefined };
type State = { kind: 'loading' } | { kind: 'error'; message: string } | { kind: 'ready'; loaded: Loaded };

const rupees = (n: number): string => `₹${formatIndianNumber(n, 0, 0)}`;

/** The open IPO the bid belongs to; undefined when it is not among the open ones. */
function openIpoOf(records: readonly IpoRecord[], ipoId: string, now: number): { ipo: BidsIpo; lotSize: number | undefined } | undefined {
  for (const record of records) {
    const ipo = toBidsIpo(record, now);
    if (ipo && ipo.ipoId === ipoId) return { ipo, lotSize: record.lotSize };
  }
  return undefined;
}

function Row({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="bid-details__row">
      <dt>{label}</dt>
      <dd>{children}</dd>
    </div>
  );
}

function EditForm({ loaded, onBack }: { loaded: Loaded; onBack: () => void }) {
  const { bid, ipo, lotSize } = loaded;
  // In confidential mode the field starts empty, so the full UPI ID is not put on screen by opening the page.
  const [typed, setTyped] = useState(() => (confidentialMode.isMasked('upi') ? '' : bid.upiUsedForBid));
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const ipoOpen = ipo?.status === 'OPEN';
  const modifiable = ipo ? modificationOpen(ipoOpen, ipo.lastDayStart, marketNow()) : false;
  const options = bidEditOptions(bid.status, bid.bidAmount, ipoOpen, modifiable);
  const lots = lotCount(bid.bidQuantity, lotSize);

  const save = (event: FormEvent) => {
    event.preventDefault();
    if (!options.upi || busy) return;
    const check = checkBidUpi(typed, bid.upiUsedForBid);
    if (!check.ok) {
      setError(check.message);
      return;
    }
    setError('');
    setBusy(true);
    void submitUpiChange(bid, check.value).then((ok) => {
      setBusy(false);
      if (ok) onBack();
    });
  };
  const withdraw = () => {
    if (options.cancel !== 'yes' || busy) return;
    setBusy(true);
    void cancelBid(bid).then((ok) => {
      setBusy(false);
      if (ok) onBack();
    });
  };

  return (
    <form className="bid-edit" aria-label="Edit Bid Details" onSubmit={save} noValidate>
      <section className="apply-card">
        <h2>{bid.ipoName || ipo?.displayName || 'IPO'}</h2>
        <dl>
          <Row label="Status: ">
            <BidStatusBadge bid={bid} />
          </Row>
          <Row label="Applicant Name: ">{bid.applicantName ? <MaskedValue value={bid.applicantName} type="name" /> : '—'}</Row>
          <Row label="PAN Number: ">{bid.applicantPan ? <MaskedValue value={bid.applicantPan} type="pan" /> : '—'}</Row>
          <Row label="Demat Number: ">{bid.applicantDematNumber ? <MaskedValue value={bid.applicantDematNumber} type="demat" /> : '—'}</Row>
          <Row label="Application Number: ">{bid.applicationNumber || '—'}</Row>
          <Row label="Category: ">{categoryText(bid.nseCategory, bid.nseSubCategory)}</Row>
          <Row label="Bid Quantity: ">
            {bid.bidQuantity} Shares{lots !== undefined ? ` (${String(lots)} ${lots === 1 ? 'lot' : 'lots'})` : ''}
          </Row>
          <Row label="Bid Price: ">
            {rupees(bid.bidPrice)}
            {bid.bidAtCutOff ? ' (cut-off)' : ''}
          </Row>
          <Row label="Total Bid Amount: ">{rupees(bid.bidAmount)}</Row>
        </dl>
      </section>
      <section className="apply-card">
        <h2>UPI ID</h2>
        <p className="bids-muted">
          Current UPI ID: {bid.upiUsedForBid ? <MaskedValue value={bid.upiUsedForBid} type="upi" /> : 'N/A'}
        </p>
        <label className="bids-dialog-field">
          New UPI ID:
          <input
            value={typed}
            placeholder="e.g. name@upi"
            aria-label="New UPI ID"
            aria-invalid={error ? true : undefined}
            aria-describedby={error ? 'bid-edit-error' : undefined}
            disabled={!options.upi || busy}
            autoComplete="off"
            onChange={(e) => {
              setTyped(e.target.value);
              setError('');
            }}
          />
        </label>
        {error ? (
          <p id="bid-edit-error" className="bid-edit__error" role="alert">
            {error}
          </p>
        ) : null}
        <p className="bids-note">Only the UPI ID can be changed. To change anything else, delete this bid and apply again.</p>
        {options.note ? <p className="bids-note">{options.note}</p> : null}
      </section>
      <div className="bid-edit__actions">
        <button type="button" className="apply-button apply-button--ghost" onClick={onBack}>
          Back
        </button>
        <button
          type="button"
          className="bids-action bids-action--danger"
          disabled={options.cancel !== 'yes' || busy}
          title={options.cancel === 'over-limit' ? 'Bids Cancellation is not allowed when the total amount is more than ₹2,00,000' : undefined}
          onClick={withdraw}
        >
          {options.cancel === 'over-limit' ? <WarningIcon size={12} /> : null} Delete
        </button>
        <button type="submit" className="apply-button" disabled={!options.upi || busy}>
          Save
        </button>
      </div>
    </form>
  );
}

export function EditBid({ payloadBid, onBack }: { payloadBid: unknown; onBack: () => void }) {
  const target = editTarget(payloadBid);
  const id = target?.id ?? '';
  const ipoHint = target?.ipoId ?? '';
  const [state, setState] = useState<State>(() => (id ? { kind: 'loading' } : { kind: 'error', message: 'No bid was chosen to edit. Open a bid from the bids page.' }));

  useEffect(() => {
    if (!id) return;
    let current = true;
    Promise.all([api.bids.fetchAll(null, ipoHint || null), api.ipo.fetchActive(100, 0, 'Open')]).then(
      ([bids, open]) => {
        if (!current) return;
        const bid = findBid(bids, id);
        if (!bid) {
          setState({ kind: 'error', message: 'Bid not found' });
          return;
        }
        const found = openIpoOf(open, bid.ipoId, marketNow());
        setState({ kind: 'ready', loaded: { bid, ipo: found?.ipo, lotSize: found?.lotSize } });
      },
      () => {
        if (current) setState({ kind: 'error', message: 'Failed to load bid details' });
      },
    );
    return () => {
      current = false;
    };
  }, [id, ipoHint]);

  return (
    <div className="bids-page">
      <h1 className="bids-title">Edit Bid Details</h1>
      {state.kind === 'ready' ? (
        <EditForm key={state.loaded.bid.id} loaded={state.loaded} onBack={onBack} />
      ) : (
        <div className="bids-state">
          {state.kind === 'loading' ? (
            <p role="status">
              <span className="bids-spinner" aria-hidden="true" /> Loading bid details...
            </p>
          ) : (
            <>
              <p role="alert">{state.message}</p>
              <button type="button" className="apply-button" onClick={onBack}>
                Back
              </button>
            </>
          )}
        </div>
      )}
    </div>
  );
}
