// One bid: who, the exchange's references with copy buttons, status, figures, times and the actions still open.
import { memo, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api';
import '../../profile';
import { navigate } from '../../core/frame';
import { formatIndianNumber } from '../../core/format';
import { CheckIcon, LineIcon, MaskedValue, WarningIcon, useConfidentialMode } from '../../core/widgets';
import { BrokerBadge, UpiBadge } from '../../catalogues';
import type { Bid } from '../model';
import { bidEditOptions, bidEditable, cancellable, upiChangeable } from '../rules/actions';
import { cancelledBy, categoryText, lastUpdatedMs, platformNames, statusLabels } from '../rules/status';
import { countRender } from '../perf';
import { cardTime } from './items';

const rupees = (n: number): string => `₹${formatIndianNumber(n, 0, 0)}`;

function CopyIcon() {
  return (
    <LineIcon size={12}>
      <rect x="9" y="9" width="11" height="11" rx="2" />
      <path d="M5 15V6a2 2 0 0 1 2-2h9" />
    </LineIcon>
  );
}

export function CopyButton({ value, title }: { value: string; title: string }) {
  const [done, setDone] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  if (!value || value === 'N/A') return null;
  return (
    <button
      type="button"
      className="bids-copy"
      title={title}
      aria-label={title}
      onClick={() => {
        void navigator.clipboard?.writeText(value).then(() => {
          setDone(true);
          clearTimeout(timer.current);
          timer.current = setTimeout(() => setDone(false), 1500);
        }, () => undefined);
      }}
    >
      {done ? <CheckIcon size={12} /> : <CopyIcon />}
    </button>
  );
}

export function BidStatusBadge({ bid }: { bid: Pick<Bid, 'latestStatus' | 'status'> }) {
  return <span className={`bid-badge bid-badge--${bid.status.toLowerCase()}`}>{bid.latestStatus || statusLabels[bid.status]}</span>;
}

type Reveal = { state: 'idle' } | { state: 'loading' } | { state: 'failed' } | { state: 'shown'; mobile: string; name: string };

function RevealUser({ userId }: { userId: string }) {
  const [reveal, setReveal] = useState<Reveal>({ state: 'idle' });
  const mode = useConfidentialMode();
  const load = () => {
    setReveal({ state: 'loading' });
    api.users.getById(userId).then(
      (user) => setReveal({ state: 'shown', mobile: user?.mobile ?? '', name: user?.name ?? '' }),
      () => setReveal({ state: 'failed' }),
    );
  };
  if (reveal.state === 'shown') {
    return (
      <span className="bids-reveal">
        {reveal.mobile || '—'} {reveal.name ? mode.mask('name', reveal.name) : ''}
        <button type="button" className="bids-link" title="Hide user" aria-label="Hide user" onClick={() => setReveal({ state: 'idle' })}>
          ×
        </button>
      </span>
    );
  }
  if (reveal.state === 'failed') {
    return (
      <span className="bids-reveal">
        Could not load user{' '}
        <button type="button" className="bids-link" onClick={() => setReveal({ state: 'idle' })}>
          Retry
        </button>
      </span>
    );
  }
  return (
    <button type="button" className="bids-link" disabled={reveal.state === 'loading'} onClick={load}>
      {reveal.state === 'loading' ? 'Loading...' : 'Reveal User'}
    </button>
  );
}

export interface BidCardProps {
  bid: Bid;
  selected: boolean;
  highlighted: boolean;
  /** The IPO is open and before the last day's 16:50. */
  modifiable: boolean;
  ipoOpen: boolean;
  showReveal: boolean;
  refreshHidden: boolean;
  refreshing: boolean;
  onToggle: (id: string) => void;
  onRefresh: (bid: Bid) => void;
  onCancel: (bid: Bid) => void;
  onChangeUpi: (bid: Bid) => void;
}

export const BidCard = memo(function BidCard({ bid, selected, highlighted, modifiable, ipoOpen, showReveal, refreshHidden, refreshing, onToggle, onRefresh, onCancel, onChangeUpi }: BidCardProps) {
  countRender('bid-card');
  const mode = useConfidentialMode();
  const updated = lastUpdatedMs(bid.submittedAt, bid.modifiedAt);
  const platform = bid.platform !== undefined ? platformNames[bid.platform] : undefined;
  const live = bid.status !== 'CANCELLED';
  return (
    <article className={`bids-card${highlighted ? ' bids-card--changed' : ''}`} aria-label={`Bid of ${mode.mask('name', bid.applicantName) || 'N/A'}`} data-status={bid.status}>
      <input type="checkbox" className="bids-card__check" aria-label="Select bid" checked={selected} onChange={() => onToggle(bid.id)} />
      <div className="bids-card__body">
        <header className="bids-card__head">
          <div>
            <strong>{bid.applicantName ? <MaskedValue value={bid.applicantName} type="name" /> : 'N/A'}</strong>
            <div className="bids-muted">
              PAN: <MaskedValue value={bid.applicantPan} type="pan" /> <CopyButton value={bid.applicantPan} title="Copy PAN" />
              {' · '}Demat: <MaskedValue value={bid.applicantDematNumber} type="demat" /> <CopyButton value={bid.applicantDematNumber} title="Copy Demat" />{' '}
              <BrokerBadge dpId={bid.applicantDematNumber.slice(0, 8)} showName showLogo={false} />
            </div>
            {showReveal ? <RevealUser userId={bid.userId} /> : null}
          </div>
          <div className="bids-card__status">
            <BidStatusBadge bid={bid} />
            {(bid.status === 'PENDING' || bid.status === 'FAILED') && !refreshHidden ? (
              <button type="button" className={`bids-refresh${refreshing ? ' bids-refresh--spin' : ''}`} title="Refresh status from exchange" aria-label="Refresh status from exchange" disabled={refreshing} onClick={() => onRefresh(bid)}>
                ↻
              </button>
            ) : null}
          </div>
        </header>
        <div className="bids-card__figures">
          <div>
            <span>Bid Quantity</span>
            <strong>{bid.bidQuantity} Shares</strong>
          </div>
          <div>
            <span>Bid Price</span>
            <strong>₹{bid.bidPrice}</strong>
          </div>
          <div>
            <span>Total Bid Amount</span>
            <strong>{rupees(bid.bidAmount)}</strong>
          </div>
          <div>
            <span>Bid Placed</span>
            <strong>
              {cardTime(bid.createdAt)} {platform ? <span title={`Placed via ${platform}`}>· {platform}</span> : null}
            </strong>
          </div>
          <div>
            <span>Last Updated</span>
            <strong>{cardTime(updated)}</strong>
          </div>
        </div>
        <div className="bids-card__refs">
          <div>
            <span>Application No.</span>
            <strong>{bid.applicationNumber || 'N/A'}</strong> <CopyButton value={bid.applicationNumber} title="Copy Application No." />
          </div>
          <div>
            <span>Category</span>
            <strong>{categoryText(bid.nseCategory, bid.nseSubCategory)}</strong>
          </div>
          <div>
            <span>UPI ID</span>
            <strong>{bid.upiUsedForBid ? <MaskedValue value={bid.upiUsedForBid} type="upi" /> : 'N/A'}</strong> <CopyButton value={bid.upiUsedForBid} title="Copy UPI ID" /> <UpiBadge upiId={bid.upiUsedForBid} />
          </div>
          <div>
            <span>Bid Ref. No. (Exchange)</span>
            <strong>{bid.bidReference || 'N/A'}</strong>
          </div>
        </div>
        {live && bid.message ? (
          <p className={`bids-message bids-message--${bid.status.toLowerCase()}`}>
            {bid.message}
            {bid.description ? <span> {bid.description}</span> : null}
          </p>
        ) : null}
        {!live ? (
          <p className="bids-message bids-message--cancelled">
            Cancellation Time: {cardTime(bid.deletedAt)} · Remark: {bid.deletedReason || '—'} · Deleted By: {cancelledBy(bid.deletedBy, bid.userId)}
          </p>
        ) : null}
        <footer className="bids-card__foot">
          <button type="button" className="bids-link" onClick={() => navigate({ page: 'view-bid', navItem: 'bids', payload: { bidId: bid.id } })}>
            View Details
          </button>
          {ipoOpen && live && modifiable && bidEditable(bidEditOptions(bid.status, bid.bidAmount, ipoOpen, modifiable)) ? (
            <button type="button" className="bids-link" onClick={() => navigate({ page: 'edit-bid', navItem: 'bids', payload: { bid: { id: bid.id, ipoId: bid.ipoId } } })}>
              Edit
            </button>
          ) : null}
          {ipoOpen && live && modifiable ? (
            <>
              {upiChangeable(bid.status) ? (
                <button type="button" className="bids-action" onClick={() => onChangeUpi(bid)}>
                  Change UPI
                </button>
              ) : null}
              {cancellable(bid.bidAmount) ? (
                <button type="button" className="bids-action bids-action--danger" onClick={() => onCancel(bid)}>
                  Cancel Bid
                </button>
              ) : (
                <button type="button" className="bids-action bids-action--danger" disabled title="Bids Cancellation is not allowed when the total amount is more than ₹2,00,000">
                  <WarningIcon size={12} /> Cancel Bid
                </button>
              )}
            </>
          ) : null}
        </footer>
      </div>
    </article>
  );
});
