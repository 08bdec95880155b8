// Small pieces shared by the grid card and the table row.
import { memo, useEffect, useRef, useState, type KeyboardEvent } from 'react';
import {
  claimFreshOpen,
  countdownLabel,
  freshOpenKey,
  isNegativePremium,
  isUrgent,
  premiumText,
  type IpoCard,
  type IpoStatus,
} from '../rules';
import { viewDetails } from './actions';
import { useCountUp } from './motion';

const CHIP_TEXT: Record<IpoStatus, string> = { OPEN: 'Open', UPCOMING: 'Upcoming', CLOSED: 'Closed' };

export function StatusChip({ card, status }: { card: IpoCard; status: IpoStatus }) {
  const ref = useRef<HTMLSpanElement>(null);
  // The one-off glow is a class on the element itself: playing it needs no render.
  useEffect(() => {
    if (status === 'OPEN' && claimFreshOpen(freshOpenKey(card.symbol, card.biddingStartDate))) {
      ref.current?.classList.add('ipod-chip--fresh');
    }
  }, [status, card.symbol, card.biddingStartDate]);
  const text = CHIP_TEXT[status];
  return (
    <span
      ref={ref}
      className={`ipod-chip ipod-chip--${status.toLowerCase()}`}
      aria-label={`IPO status: ${text}`}
      role="status"
    >
      {status === 'OPEN' && <span className="ipod-live-dot" aria-hidden="true" />}
      {text}
    </span>
  );
}

/** The premium as drawn: "₹00" without GMP, red below zero. */
export function premiumOf(card: IpoCard): { text: string; negative: boolean } {
  return {
    text: premiumText(card.record.gmp, card.record.maxPrice),
    negative: isNegativePremium(card.gmpValue),
  };
}

export const CountUpText = memo(function CountUpText({ text, className }: { text: string; className?: string }) {
  const ref = useCountUp(text);
  return (
    <span ref={ref} className={className}>
      {text}
    </span>
  );
});

export function DetailsLink({ card }: { card: IpoCard }) {
  const onKey = (event: KeyboardEvent) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      viewDetails(card);
    }
  };
  return (
    <span
      role="link"
      tabIndex={0}
      className="ipod-title-link"
      title={`View details for ${card.title}`}
      onClick={() => viewDetails(card)}
      onKeyDown={onKey}
    >
      {card.title}
    </span>
  );
}

export function Countdown({ remaining }: { remaining: number }) {
  return (
    <span className={`ipod-countdown${isUrgent(remaining) ? ' ipod-countdown--urgent' : ''}`}>
      <span className="ipod-pulse-dot" aria-hidden="true" />
      Closes in {countdownLabel(remaining)}
    </span>
  );
}

export function Logo({ card }: { card: IpoCard }) {
  const [failed, setFailed] = useState(false);
  if (!card.companyLogoUrl || failed) return <span className="ipod-logo ipod-logo--empty" aria-hidden="true" />;
  return (
    <img
      className="ipod-logo"
      src={card.companyLogoUrl}
      alt={`${card.title} company logo`}
      loading="lazy"
      referrerPolicy="no-referrer"
      onError={() => setFailed(true)}
    />
  );
}

export const BoardBadge = ({ card }: { card: IpoCard }) => (
  <span className={`ipod-board ipod-board--${card.type.toLowerCase()}`}>{card.type === 'SME' ? 'SME' : 'Mainboard'}</span>
);
