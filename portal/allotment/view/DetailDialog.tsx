// One result in full: the summary, its identifiers and every application (bid) the registrar reported.
// Application numbers appear only where the registrar shows them to investors (the page's registrar rule).
import { type ReactNode, useId } from 'react';
import { BrokerBadge } from '../../catalogues';
import { dateFields, monthsShort } from '../../core/format';
import { CloseIcon, MaskedValue, Modal } from '../../core/widgets';
import { type AllotmentResult, bidTone, isAllotted } from '../rules/results';

const pad = (n: number): string => String(n).padStart(2, '0');

/** "05 Dec 2026, 14:07" in India's time; empty for no or an unreadable time. */
export function detailTime(iso: string): string {
  if (!iso) return '';
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return '';
  const f = dateFields(date, 'Asia/Kolkata');
  return `${pad(f.day)} ${monthsShort[f.month - 1] ?? ''} ${String(f.year)}, ${pad(f.hour)}:${pad(f.minute)}`;
}

function Item({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="allot-detail__item">
      <span className="allot-detail__label">{label}</span>
      <span className="allot-detail__value">{children}</span>
    </div>
  );
}

export function DetailDialog({ result: r, showApplicationNumber, onClose }: { result: AllotmentResult; showApplicationNumber: boolean; onClose: () => void }) {
  const titleId = useId();
  const updated = detailTime(r.sourceTimestamp) || detailTime(r.receivedAt);
  return (
    <Modal labelledBy={titleId} width={560} onDismiss={onClose} className="allot-detail">
      <div className="allot-detail__head">
        <div>
          <h2 id={titleId}>
            <MaskedValue value={r.userName} type="name" />
          </h2>
          <div className="allot-muted">
            <MaskedValue value={r.panNumber} type="pan" /> · {r.ipoName}
          </div>
        </div>
        <button type="button" className="allot-icon-button" aria-label="Close" onClick={onClose}>
          <CloseIcon size={18} />
        </button>
      </div>
      <div className="allot-detail__summary">
        <span className={`allot-chip ${isAllotted(r) ? 'allot-chip--good' : 'allot-chip--bad'}`}>{r.statusMessage}</span>
        <Item label="Applied">{r.appliedQuantity || '—'}</Item>
        <Item label="Allotted">{r.allottedShares || '0'}</Item>
      </div>
      <div className="allot-detail__items">
        {showApplicationNumber && r.applicationNumber ? <Item label="Application No.">{r.applicationNumber}</Item> : null}
        {r.dematId ? (
          <Item label="Demat Account">
            <MaskedValue value={r.dematId} type="demat" />
          </Item>
        ) : null}
        {r.dematId ? (
          <Item label="Broker">
            <BrokerBadge dpId={r.dematId} showName separator=" " />
          </Item>
        ) : null}
        {updated ? <Item label="Last Updated">{updated}</Item> : null}
      </div>
      {r.reason ? <p className="allot-detail__reason">⚠️ {r.reason}</p> : null}
      {r.bids.length ? (
        <section className="allot-detail__bids">
          <h3>Bid-wise Breakdown ({r.bids.length})</h3>
          {r.bids.map((b, i) => {
            const bidUpdated = detailTime(b.sourceTimestamp) || detailTime(b.receivedAt);
            return (
              <div key={b.id} className="allot-detail__bid" data-testid="bid-breakdown">
                <div className="allot-detail__bid-head">
                  <strong>Bid {i + 1}</strong>
                  <span className={`allot-chip allot-chip--${bidTone(b.status, r.status)}`}>{b.status || 'Unknown'}</span>
                </div>
                <div className="allot-detail__items">
                  {b.appliedQuantity !== undefined ? <Item label="Applied">{b.appliedQuantity}</Item> : null}
                  <Item label="Allotted">{b.allotedQuantity ?? 0}</Item>
                  {b.price !== undefined ? <Item label="Price">₹{b.price}</Item> : null}
                  {showApplicationNumber && b.applicationNumber ? <Item label="Application No.">{b.applicationNumber}</Item> : null}
                  {b.dematId ? (
                    <Item label="Demat">
                      <MaskedValue value={b.dematId} type="demat" />
                    </Item>
                  ) : null}
                  {b.dematId ? (
                    <Item label="Broker">
                      <BrokerBadge dpId={b.dematId} showName separator=" " />
                    </Item>
                  ) : null}
                  {b.allotmentDate ? <Item label="Allotment Date">{b.allotmentDate}</Item> : null}
                  {bidUpdated ? <Item label="Updated">{bidUpdated}</Item> : null}
                </div>
                {b.reason ? <p className="allot-detail__reason">{b.reason}</p> : null}
              </div>
            );
          })}
        </section>
      ) : null}
    </Modal>
  );
}
