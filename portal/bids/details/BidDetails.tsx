// One bid in full: its exchange status and references, and what was applied for.
import { useEffect, useState } from 'react';
import { api } from '../../core/api';
import { formatIndianNumber } from '../../core/format';
import { MaskedValue } from '../../core/widgets';
import { BrokerBadge } from '../../catalogues';
import type { Bid } from '../model';
import { cancelledBy, lastUpdatedMs, statusLabels } from '../rules/status';
import { detailTime } from '../list/items';

type State = { kind: 'loading' } | { kind: 'error'; message: string } | { kind: 'ready'; bid: Bid };

const categoryName = (category: string): string => (category === 'RETAIL' ? 'Retail (Individual)' : category === 'HNI' ? 'HNI' : category || '—');

function Row({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="bid-details__row">
      <dt>{label}</dt>
      <dd>{children}</dd>
    </div>
  );
}

export function BidDetails({ bidId, onBack }: { bidId: string | null; onBack: () => void }) {
  const [state, setState] = useState<State>(() => (bidId ? { kind: 'loading' } : { kind: 'error', message: 'Bid ID is required' }));

  useEffect(() => {
    if (!bidId) return;
    let current = true;
    api.bids.fetchAll().then(
      (bids) => {
        if (!current) return;
        const bid = bids.find((b) => b.id === bidId || b.tempBidId === bidId);
        setState(bid ? { kind: 'ready', bid } : { kind: 'error', message: 'Bid not found' });
      },
      () => {
        if (current) setState({ kind: 'error', message: 'Failed to load bid details' });
      },
    );
    return () => {
      current = false;
    };
  }, [bidId]);

  if (state.kind !== 'ready') {
    return (
      <div className="bids-page bids-state">
        {state.kind === 'loading' ? (
          <p role="status">
            <span className="bids-spinner" aria-hidden="true" /> Loading bid details...
          </p>
        ) : (
          <p role="alert">{state.message}</p>
        )}
        {state.kind === 'error' ? (
          <button type="button" className="apply-button" onClick={onBack}>
            Back
          </button>
        ) : null}
      </div>
    );
  }
  const { bid } = state;
  const live = bid.status !== 'CANCELLED';
  const tone = bid.status === 'SUCCESS' ? 'success' : bid.status === 'PENDING' ? 'pending' : 'failed';
  return (
    <div className="bids-page bid-details">
      <button type="button" className="bids-back" onClick={onBack}>
        ← {bid.ipoName || 'View Bid Details'}
      </button>
      <section className="apply-card">
        <h2>Bid Status</h2>
        <dl>
          <Row label="Status: ">
            <span className={`bid-details__status bid-details__status--${tone}`}>{statusLabels[bid.status]}</span>
          </Row>
          <Row label="Application Number: ">{bid.applicationNumber || '—'}</Row>
          <Row label="Bid Placed: ">{detailTime(bid.createdAt)}</Row>
          <Row label="Last Updated Time: ">{detailTime(lastUpdatedMs(bid.submittedAt, bid.modifiedAt))}</Row>
          <Row label="Bid Reference Number by Exchange: ">{bid.bidReference || '—'}</Row>
          {live && bid.message ? (
            <Row label="Status Message: ">
              <span className={`bid-details__status--${tone}`}>{bid.message}</span>
            </Row>
          ) : null}
          {live && bid.description ? <Row label="Details: ">{bid.description}</Row> : null}
          {!live ? (
            <>
              <Row label="Cancellation Time: ">{detailTime(bid.deletedAt)}</Row>
              <Row label="Remark: ">{bid.deletedReason || '—'}</Row>
              <Row label="Deleted By: ">
                <strong>{cancelledBy(bid.deletedBy, bid.userId)}</strong>
              </Row>
            </>
          ) : null}
        </dl>
      </section>
      <section className="apply-card">
        <h2>IPO Details</h2>
        <dl>
          <Row label="IPO Name: ">{bid.ipoName || '—'}</Row>
          <Row label="User Name: ">{bid.applicantName ? <MaskedValue value={bid.applicantName} type="name" /> : '—'}</Row>
          <Row label="UPI ID: ">{bid.upiUsedForBid ? <MaskedValue value={bid.upiUsedForBid} type="upi" /> : '—'}</Row>
          <Row label="IPO Category: ">{categoryName(bid.nseCategory)}</Row>
          <Row label="PAN Number: ">{bid.applicantPan ? <MaskedValue value={bid.applicantPan} type="pan" /> : '—'}</Row>
          <Row label="Demat Number: ">
            {bid.applicantDematNumber ? <MaskedValue value={bid.applicantDematNumber} type="demat" /> : '—'} <BrokerBadge dpId={bid.applicantDematNumber.slice(0, 8)} showName showLogo={false} />
          </Row>
          <Row label="Price: ">₹{formatIndianNumber(bid.bidPrice, 0, 0)}</Row>
          <Row label="QTY: ">{bid.bidQuantity || '—'}</Row>
        </dl>
      </section>
      <button type="button" className="apply-button apply-button--ghost" onClick={onBack}>
        Back
      </button>
    </div>
  );
}
