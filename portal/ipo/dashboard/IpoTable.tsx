import { memo, startTransition, useEffect, useState, type CSSProperties } from 'react';
import { DASH, isClosingWarning, type IpoCard } from '../rules';
import { adminIdOf, APPLY_WARNING_TOOLTIP, CLOSING_SOON_LINE, subscriptionIdOf, viewDetails } from './actions';
import { headerDirection, type Metric, type Tab } from './model';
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
} from './parts';
import { useMultiples } from './subscriptions';
import { useCountdown } from './ticker';

interface RowProps {
  card: IpoCard;
  index: number;
  tab: Tab;
  admin: boolean;
  onApply: (card: IpoCard) => void;
}

const IpoRow = memo(function IpoRow({ card, index, tab, admin, onApply }: RowProps) {
  const remaining = useCountdown(card);
  const status = remaining === 0 ? 'CLOSED' : card.status;
  const adminId = admin ? adminIdOf(card) : undefined;
  const premium = premiumOf(card);
  const warning = status === 'OPEN' && isClosingWarning(remaining);
  const closedTab = tab === 'closed';
  const [ref, multiples] = useMultiples<HTMLTableRowElement>(subscriptionIdOf(card), status !== 'UPCOMING');
  return (
    <tr ref={ref} className="ipod-enter" style={{ '--stagger': Math.min(index, 10) } as CSSProperties}>
      <td>
        <div className="ipod-name-cell">
          {card.companyLogoUrl !== '' && <Logo card={card} />}
          <div>
            {detailsLink(card)}
            <div className="ipod-name-tags">
              {boardBadge(card)}
              {adminId !== undefined && <span className="ipod-id-tag">ID: {adminId}</span>}
            </div>
          </div>
        </div>
      </td>
      <td>
        <CountUpText text={premium.text} className={`v-figures ipod-${premium.tone}`} />
      </td>
      {closedTab ? (
        <td>
          {listingPriceText(card)}
        </td>
      ) : (
        <td>
          {estimatesList(card, true)}
        </td>
      )}
      <td className="v-figures">{card.issueSizeDisplay ?? DASH}</td>
      <td>
        <div className="v-figures">{card.priceBand}</div>
        <div className="ipod-muted">Lot Size: {card.record.lotSize ?? DASH} shares</div>
        <div className="ipod-muted">Min. Qty: {card.minBidQuantity} shares</div>
      </td>
      {!closedTab && <td className="v-figures">{card.approximateInvestment}</td>}
      <td>{status === 'UPCOMING' ? <span className="ipod-muted">{DASH}</span> : multiplesText(multiples, true)}</td>
      {closedTab ? (
        <>
          <td>
            {allotmentStatus(card)}
          </td>
          <td>{card.listingDate}</td>
        </>
      ) : (
        <td className="ipod-key-dates">
          <div>{card.dateRange}</div>
          <div className="ipod-muted">Allotment: {card.allotmentDate}</div>
          <div className="ipod-muted">Listing: {card.listingDate}</div>
          {status === 'OPEN' && remaining !== undefined && <Countdown remaining={remaining} />}
          {warning && <div className="ipod-warning-line">{CLOSING_SOON_LINE}</div>}
        </td>
      )}
      <td>
        <div className="ipod-row-actions">
          <button type="button" className="ipod-btn ipod-btn--ghost" onClick={() => viewDetails(card)}>
            View More
          </button>
          {status === 'OPEN' && (
            <button
              type="button"
              className="ipod-btn ipod-btn--primary"
              title={warning ? APPLY_WARNING_TOOLTIP : undefined}
              onClick={() => onApply(card)}
            >
              Apply Now
            </button>
          )}
        </div>
      </td>
    </tr>
  );
});

interface HeaderProps {
  label: string;
  metric: Metric;
  sort: string;
  onSort: (metric: Metric) => void;
}

function SortHeader({ label, metric, sort, onSort }: HeaderProps) {
  const direction = headerDirection(sort, metric);
  const arrow = direction === 'ascending' ? '▲' : direction === 'descending' ? '▼' : '↕';
  return (
    <th aria-sort={direction} scope="col">
      <button type="button" className="ipod-sort-header" onClick={() => onSort(metric)}>
        {label}
        <span className="ipod-sort-arrow" aria-hidden="true">
          {arrow}
        </span>
      </button>
    </th>
  );
}

interface TableProps {
  cards: IpoCard[];
  tab: Tab;
  sort: string;
  admin: boolean;
  onSort: (metric: Metric) => void;
  onApply: (card: IpoCard) => void;
}

/** Rows drawn with a new page of the list at once: a screenful; the rest of the page follows a frame later. */
export const FIRST_ROWS = 8;

/**
 * The rows of a new page: the first screenful at once and the rest in the next frame, so a list that has just
 * arrived paints without waiting for rows below the fold. A page whose rows only change (a status refresh, a
 * reload of the lists) keeps every row drawn.
 */
function useShownRows(cards: IpoCard[]): number {
  const [shown, setShown] = useState({ cards, count: FIRST_ROWS });
  let count = shown.count;
  if (shown.cards !== cards) {
    // Same rows as before (a reload of the lists): nothing to hold back.
    const sameRows = cards.length === shown.cards.length && cards.every((c, i) => c.id === shown.cards[i]?.id);
    count = sameRows ? Math.max(shown.count, cards.length) : FIRST_ROWS;
    setShown({ cards, count });
  }
  useEffect(() => {
    if (count >= cards.length) return;
    const frame = requestAnimationFrame(() =>
      startTransition(() => setShown((s) => (s.cards === cards ? { cards, count: cards.length } : s))),
    );
    return () => cancelAnimationFrame(frame);
  }, [cards, count]);
  return count;
}

export function IpoTable({ cards, tab, sort, admin, onSort, onApply }: TableProps) {
  const closed = tab === 'closed';
  const count = useShownRows(cards);
  return (
    <div className="ipod-table-wrap">
      {/* Fixed column widths (dashboard.css): the browser lays the table out from the header row instead of
          measuring every cell's content first, which was most of the time a new list took to appear. */}
      <table className={`ipod-table ipod-table--fixed${closed ? ' ipod-table--closed' : ''}`}>
        <thead>
          <tr>
            <th scope="col">IPO Name</th>
            {closed ? (
              <th scope="col">GMP</th>
            ) : (
              <SortHeader label="Premium Rumour*" metric="gmp" sort={sort} onSort={onSort} />
            )}
            {closed ? (
              <SortHeader label="Listing Price" metric="listingPrice" sort={sort} onSort={onSort} />
            ) : (
              <th scope="col">Est. Listing &amp; Gain*</th>
            )}
            <SortHeader label="Issue Size" metric="issueSize" sort={sort} onSort={onSort} />
            <th scope="col">Price Range &amp; Lot Size</th>
            {!closed && <th scope="col">Amount to Invest</th>}
            <th scope="col">Subscribed</th>
            {closed ? (
              <>
                <th scope="col">Allotment</th>
                <th scope="col">Listing Date</th>
              </>
            ) : (
              <SortHeader label="Key Dates" metric="closeDate" sort={sort} onSort={onSort} />
            )}
            <th scope="col">Action</th>
          </tr>
        </thead>
        <tbody>
          {cards.slice(0, count).map((card, i) => (
            <IpoRow key={card.id} card={card} index={i} tab={tab} admin={admin} onApply={onApply} />
          ))}
        </tbody>
      </table>
      {!closed && cards.some((c) => c.estimates) && <p className="ipod-footnote">{ESTIMATE_FOOTNOTE}</p>}
    </div>
  );
}
