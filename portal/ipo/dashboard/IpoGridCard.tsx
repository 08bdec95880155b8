import { memo, useCallback, type CSSProperties, type ReactNode } from 'react';
import { DASH, isClosingWarning, type IpoCard } from '../rules';
import { adminIdOf, CLOSING_WARNING_TEXT, subscriptionIdOf, viewDetails } from './actions';
import { useTilt } from './motion';
import {
  allotmentStatus,
  boardBadge,
  Countdown,
  CountUpText,
  detailsLink,
  ESTIMATE_FOOTNOTE,
  estimatesList,
  listingPriceText,
  Logo,
  multiplesText,
  premiumOf,
  StatusChip,
} from './parts';
import { useMultiples } from './subscriptions';
import { useCountdown } from './ticker';

interface Props {
  card: IpoCard;
  index: number;
  admin: boolean;
  onApply: (card: IpoCard) => void;
}

/** A label and its value ("—" when empty); a function, not a component: a card has ten of them. */
function row(label: string, value: ReactNode) {
  return (
    <div key={label} className="ipod-row">
      <dt>{label}</dt>
      <dd>{value === '' ? DASH : value}</dd>
    </div>
  );
}

export const IpoGridCard = memo(function IpoGridCard({ card, index, admin, onApply }: Props) {
  const remaining = useCountdown(card);
  const tiltRef = useTilt<HTMLElement>();
  // A countdown that ran out means closed, before the next status recomputation notices.
  const status = remaining === 0 ? 'CLOSED' : card.status;
  const premium = premiumOf(card);
  const adminId = admin ? adminIdOf(card) : undefined;
  const closed = status === 'CLOSED';
  const [seenRef, multiples] = useMultiples<HTMLElement>(subscriptionIdOf(card), status !== 'UPCOMING');
  const ref = useCallback(
    (el: HTMLElement | null) => {
      tiltRef.current = el;
      seenRef.current = el;
    },
    [tiltRef, seenRef],
  );

  return (
    <article
      ref={ref}
      className="ipod-card ipod-enter"
      style={{ '--stagger': Math.min(index, 10) } as CSSProperties}
      aria-label={card.title}
    >
      <header className="ipod-card-head">
        <Logo card={card} />
        <div className="ipod-card-heading">
          <h3 className="ipod-card-title">
            {detailsLink(card)}
          </h3>
          {adminId !== undefined && <span className="ipod-id-tag">ID: {adminId}</span>}
          <p className="ipod-muted">{card.dateRange}</p>
          {status === 'OPEN' && remaining !== undefined && <Countdown remaining={remaining} />}
        </div>
        <StatusChip card={card} status={status} />
      </header>

      <div className="ipod-premium">
        <div>
          <span className="ipod-label">Premium Rumour*</span>
          <CountUpText
            text={premium.text}
            className={`ipod-premium-value v-figures ipod-${premium.tone}`}
          />
        </div>
        <div>
          <span className="ipod-label">Price Range</span>
          <CountUpText text={card.priceBand} className="ipod-price v-figures" />
        </div>
      </div>

      {estimatesList(card)}

      <dl className="ipod-rows">
        {row('Lot Size', card.record.lotSize !== undefined ? `${card.record.lotSize} shares` : DASH)}
        {row('Min. Bid Qty', card.minBidQuantity)}
        {row('Approx. Investment', card.approximateInvestment)}
        {card.issueSizeDisplay !== undefined && row('Issue Size', card.issueSizeDisplay)}
        {!closed && row('Open and Close Date Range', card.dateRange)}
        {!closed && row('Allotment Date', card.allotmentDate)}
        {status !== 'UPCOMING' && row('Subscribed', multiplesText(multiples))}
        {closed && row('Allotment', allotmentStatus(card))}
        {row('Listing Date', card.listingDate)}
        {closed && row('Listing Price', listingPriceText(card))}
        <div className="ipod-row">
          <dt>IPO Type</dt>
          <dd>
            {boardBadge(card)}
          </dd>
        </div>
      </dl>

      {card.estimates && <p className="ipod-footnote">{ESTIMATE_FOOTNOTE}</p>}

      {status === 'OPEN' && isClosingWarning(remaining) && (
        <p role="alert" className="ipod-warning">
          {CLOSING_WARNING_TEXT}
        </p>
      )}

      <footer className="ipod-card-actions">
        <button type="button" className="ipod-btn ipod-btn--ghost" onClick={() => viewDetails(card)}>
          View More
        </button>
        {status === 'OPEN' && (
          <button type="button" className="ipod-btn ipod-btn--primary" onClick={() => onApply(card)}>
            Apply Now
          </button>
        )}
      </footer>
    </article>
  );
});
