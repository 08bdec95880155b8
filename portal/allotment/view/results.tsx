// One result as a card (grid) and as a table row (list), and the empty states and pager both views share.
import { type CSSProperties, memo } from 'react';
import { BrokerBadge } from '../../catalogues';
import { MaskedValue, useConfidentialMode } from '../../core/widgets';
import { noAllotmentPicture } from '../../ipo';
import { type AllotmentResult, initials, isAllotted, resultNote } from '../rules/results';
import { type PageSlice, rangeText } from '../rules/view';

export interface ResultViewProps {
  result: AllotmentResult;
  index: number;
  selected: boolean;
  showApplicationNumber: boolean;
  onToggle: (id: string) => void;
  onDetails: (result: AllotmentResult) => void;
}

const chipClass = (r: AllotmentResult): string =>
  isAllotted(r) ? 'allot-chip allot-chip--good allot-chip--pop' : `allot-chip allot-chip--bad${r.statusPriority === 2 ? ' allot-chip--fade' : ''}`;

// Rows are memoised: while a check runs each answer adds rows, and the rows already drawn must not draw again.
export const ResultCard = memo(function ResultCard({ result: r, index, selected, showApplicationNumber, onToggle, onDetails }: ResultViewProps) {
  const mode = useConfidentialMode();
  const shownName = mode.mask('name', r.userName);
  return (
    <article
      className={`allot-result${selected ? ' allot-result--selected' : ''}${isAllotted(r) ? ' allot-result--allotted' : ''}`}
      style={{ '--stagger': Math.min(index, 10) } as CSSProperties}
      data-testid="allotment-card"
    >
      <div className="allot-result__top">
        <input
          type="checkbox"
          className="allot-check"
          checked={selected}
          aria-label={`${selected ? 'Deselect' : 'Select'} ${shownName}`}
          onChange={() => onToggle(r.id)}
        />
        <span className="allot-avatar" aria-hidden="true">
          {initials(shownName)}
        </span>
        <div className="allot-result__who">
          <MaskedValue value={r.userName} type="name" className="allot-result__name" />
          <div className="allot-result__ids">
            <MaskedValue value={r.panNumber} type="pan" />
            {r.dematId ? (
              <span>
                Demat <MaskedValue value={r.dematId} type="demat" />
              </span>
            ) : null}
            {showApplicationNumber && r.applicationNumber ? <span>App No {r.applicationNumber}</span> : null}
          </div>
          {r.dematId ? <BrokerBadge dpId={r.dematId} showName separator=" " /> : null}
        </div>
        <span className={chipClass(r)}>{r.statusMessage}</span>
      </div>
      {r.appliedQuantity || r.allottedShares ? (
        <div className="allot-result__figures">
          {r.appliedQuantity ? (
            <span>
              Applied <strong>{r.appliedQuantity}</strong>
            </span>
          ) : null}
          <span className="allot-result__allotted">
            Allotted <strong>{r.allottedShares || '0'}</strong>
          </span>
        </div>
      ) : null}
      <p className="allot-result__note">{resultNote(r)}</p>
      {r.hasDetails ? (
        <button type="button" className="allot-link" onClick={() => onDetails(r)}>
          View Details →
        </button>
      ) : null}
    </article>
  );
});

const allotmentWord = (r: AllotmentResult): string => (isAllotted(r) ? 'ALLOTTED' : r.statusPriority === 3 ? 'NOT FOUND' : 'NOT ALLOTTED');

export const ResultRow = memo(function ResultRow({ result: r, selected, showApplicationNumber, onToggle, onDetails }: ResultViewProps) {
  const mode = useConfidentialMode();
  return (
    <tr className={selected ? 'allot-row--selected' : undefined} data-testid="allotment-row">
      <td>
        <input
          type="checkbox"
          className="allot-check"
          checked={selected}
          aria-label={`${selected ? 'Deselect' : 'Select'} ${mode.mask('name', r.userName)}`}
          onChange={() => onToggle(r.id)}
        />
      </td>
      <td>
        <MaskedValue value={r.userName} type="name" as="div" className="allot-result__name" />
        <MaskedValue value={r.panNumber} type="pan" as="div" className="allot-muted" />
        {r.dematId ? (
          <div className="allot-muted">
            Demat: <MaskedValue value={r.dematId} type="demat" />
          </div>
        ) : null}
        {r.dematId ? <BrokerBadge dpId={r.dematId} showName separator=" " /> : null}
        {showApplicationNumber && r.applicationNumber ? <div className="allot-muted">App No: {r.applicationNumber}</div> : null}
      </td>
      <td>
        <div className={isAllotted(r) ? 'allot-word allot-word--good' : 'allot-word allot-word--bad'}>{allotmentWord(r)}</div>
        <div className="allot-muted">
          Applied: {r.appliedQuantity || '—'} · Allotted: {r.allottedShares || '0'}
        </div>
      </td>
      <td>
        <div>{resultNote(r) || '—'}</div>
        {r.hasDetails ? (
          <button type="button" className="allot-link" onClick={() => onDetails(r)}>
            View Details →
          </button>
        ) : null}
      </td>
    </tr>
  );
});

export function EmptyResults({ title, search, noSearchText }: { title: string; search: string; noSearchText: string }) {
  const matchWord = title === 'No records found' ? 'No records match' : 'No applications match';
  return (
    <div className="allot-empty">
      <img src={noAllotmentPicture} alt="" width={160} height={120} />
      <strong>{title}</strong>
      <p>{search.trim() ? `${matchWord} "${search}". Try a different search term.` : noSearchText}</p>
    </div>
  );
}

export function Pager({ slice, onPage, filtered, always }: { slice: PageSlice<unknown>; onPage: (page: number) => void; filtered?: boolean; always?: boolean }) {
  if (!always && slice.total <= slice.items.length && slice.page === 1) return null;
  return (
    <nav className="allot-pager" aria-label="Pages">
      <span>{slice.total === 0 ? 'No records' : `${rangeText(slice)}${filtered ? ' (filtered)' : ''}`}</span>
      <span className="allot-pager__pages">
        Page {slice.page} of {slice.pages}
        <button type="button" className="allot-button" aria-label="Previous page" disabled={slice.page <= 1} onClick={() => onPage(slice.page - 1)}>
          ←
        </button>
        <button type="button" className="allot-button" aria-label="Next page" disabled={slice.page >= slice.pages} onClick={() => onPage(slice.page + 1)}>
          →
        </button>
      </span>
    </nav>
  );
}
