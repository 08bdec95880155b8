// Small pieces shared by the grid card and the table row.
import { memo, useEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { formatRupees } from '../../core/format';
import { navigate } from '../../core/frame';
import { ipoIdentity } from '../records';
import {
  claimFreshOpen,
  countdownLabel,
  DASH,
  formatListingPrice,
  freshOpenKey,
  isNegativePremium,
  isUrgent,
  premiumText,
  type IpoCard,
  type IpoStatus,
} from '../rules';
import { formatMultiple } from '../subscription/rules';
import { viewDetails } from './actions';
import type { Multiples } from './subscriptions';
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

export type Tone = 'profit' | 'loss' | 'neutral';

/** The premium as drawn: "₹00" without GMP in a neutral colour, red below zero, green otherwise. */
export function premiumOf(card: IpoCard): { text: string; negative: boolean; tone: Tone } {
  const negative = isNegativePremium(card.gmpValue);
  return {
    text: premiumText(card.record.gmp, card.record.maxPrice),
    negative,
    tone: card.gmpValue === undefined || card.gmpValue === 0 ? 'neutral' : negative ? 'loss' : 'profit',
  };
}

/** A signed figure's colour: profit above zero, loss below, neutral at zero or unknown. */
export const toneOf = (value: number | undefined): Tone =>
  value === undefined || value === 0 ? 'neutral' : value > 0 ? 'profit' : 'loss';

/** A rupee gain with its sign: +₹975, -₹462.50, ₹0. */
export function signedRupees(value: number): string {
  const text = formatRupees(Math.abs(value));
  return value > 0 ? `+${text}` : value < 0 ? `-${text}` : text;
}

// The pieces below hold no state: they are called as functions, so a card or row of the list costs no
// component of its own for each of them.

/** The listing price with its gain, signed and coloured. */
export function listingPriceText(card: IpoCard) {
  const tone = toneOf(card.listingPrice === undefined ? undefined : card.listingPrice_Percentage);
  return <span className={`v-figures ipod-${tone}`}>{formatListingPrice(card.listingPrice, card.listingPrice_Percentage)}</span>;
}

/** "12.45x" and the retail multiple, or "—" while unknown; `stacked` puts the retail multiple on a line of its own. */
export function multiplesText(multiples: Multiples | undefined, stacked = false) {
  if (!multiples || multiples.total === undefined) return <span className="ipod-muted">{DASH}</span>;
  if (stacked) {
    return (
      <>
        <div className="v-figures">{formatMultiple(multiples.total)}</div>
        {multiples.retail !== undefined && <div className="v-figures ipod-muted">Retail {formatMultiple(multiples.retail)}</div>}
      </>
    );
  }
  return (
    <span className="v-figures">
      {formatMultiple(multiples.total)}
      {multiples.retail !== undefined && <span className="ipod-muted"> · Retail {formatMultiple(multiples.retail)}</span>}
    </span>
  );
}

/** The allotment page with this IPO chosen. */
export function AllotmentLink({ card }: { card: IpoCard }) {
  const key = ipoIdentity(card.record) ?? card.id;
  const href = `/allotment?ipo=${encodeURIComponent(key)}`;
  const open = (event: MouseEvent<HTMLAnchorElement>) => {
    if (event.button !== 0 || event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return;
    event.preventDefault();
    // The address carries the choice, so the allotment page finds it after a reload too.
    window.history.pushState(null, '', href);
    navigate({ page: 'allotment', navItem: 'allotment', ipoData: card });
  };
  return (
    <a className="ipod-allot-link" href={href} onClick={open}>
      Check allotment
    </a>
  );
}

/** Allotment date and whether the registrar has published it. */
export function allotmentStatus(card: IpoCard) {
  return (
    <span className="ipod-allotment">
      <span>{card.allotmentDate}</span>{' '}
      <span className={`ipod-allot-badge${card.allotmentOut ? ' ipod-allot-badge--out' : ''}`}>
        {card.allotmentOut ? 'Allotment out' : 'Awaited'}
      </span>
      {card.allotmentOut && (
        <>
          {' '}
          <AllotmentLink card={card} />
        </>
      )}
    </span>
  );
}

/** Listing price and gains the GMP implies, labelled as estimates; nothing without a GMP. */
export function estimatesList(card: IpoCard, compact = false) {
  const e = card.estimates;
  if (!e) return compact ? <span className="ipod-muted">{DASH}</span> : null;
  const rows: Array<[string, string, Tone]> = [['Est. Listing Price', formatRupees(e.listingPrice), 'neutral']];
  if (e.gainPerLot !== undefined) rows.push(['Est. Gain per Lot', signedRupees(e.gainPerLot), toneOf(e.gainPerLot)]);
  if (e.gainPerApplication !== undefined) {
    rows.push(['Est. Gain per Min. Application', signedRupees(e.gainPerApplication), toneOf(e.gainPerApplication)]);
  }
  return (
    <dl className={compact ? 'ipod-estimates ipod-estimates--compact' : 'ipod-estimates'} aria-label="Estimates from the GMP">
      {rows.map(([label, value, tone]) => (
        <div key={label} className="ipod-row">
          <dt>{label}*</dt>
          <dd className={`v-figures ipod-${tone}`}>{value}</dd>
        </div>
      ))}
    </dl>
  );
}

export const ESTIMATE_FOOTNOTE = '* Estimates from the grey market premium (GMP), not a forecast.';

export const CountUpText = memo(function CountUpText({ text, className }: { text: string; className?: string }) {
  const ref = useCountUp(text);
  return (
    <span ref={ref} className={className}>
      {text}
    </span>
  );
});

export function detailsLink(card: IpoCard) {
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

export const boardBadge = (card: IpoCard) => (
  <span className={`ipod-board ipod-board--${card.type.toLowerCase()}`}>{card.type === 'SME' ? 'SME' : 'Mainboard'}</span>
);
