import { useState, type CSSProperties, type ReactNode } from 'react';
import { formatDateTime } from './dateTime';
import { useCountUp } from './motion';
import {
  DAY_BARS,
  categoryColour,
  chanceLevel,
  dayChange,
  dayMaxima,
  formatCount,
  formatCroreFigure,
  formatShares,
  formatMultiple,
  groupBreakup,
  isTotalRow,
  largestTimes,
  quickCards,
  relativeWidth,
  repairRatioText,
  scaledWidth,
} from './rules';
import type { BreakupRow, DayEntry, RetailChance, Subscription, SubscriptionSummary } from './model';
import { useSubscription } from './useSubscription';
import './subscription.css';

export interface SubscriptionCardProps {
  ipoId: string | number | undefined;
  /** The running closing countdown label of an open IPO on its last day, if any. */
  countdownLabel?: string | undefined;
  /** True once the IPO has closed (the countdown reached 0 or the status says so). */
  closed?: boolean;
}

function AnimatedMultiple({ value, className }: { value: number | undefined; className?: string }) {
  const shown = useCountUp(value);
  return <span className={className ?? 'sub-multiple'}>{formatMultiple(shown)}</span>;
}

function Bar({ width, colour }: { width: number; colour: string }) {
  return (
    <div className="sub-bar" aria-hidden="true">
      <div className="sub-bar-fill" style={{ width: `${width}%`, background: colour }} />
    </div>
  );
}

export function SubscriptionCard({ ipoId, countdownLabel, closed }: SubscriptionCardProps) {
  const { loading, error, data } = useSubscription(ipoId);
  let body: ReactNode;
  if (loading && !data) {
    body = (
      <div className="sub-state" role="status">
        <span className="sub-spinner" aria-hidden="true" />
        Loading subscription status…
      </div>
    );
  } else if (error && !data) {
    body = <div className="sub-state sub-state-error">{error}</div>;
  } else if (!data) {
    body = <div className="sub-state">Subscription data not yet available.</div>;
  } else {
    body = <SubscriptionBody data={data} countdownLabel={countdownLabel} closed={closed === true} />;
  }
  return (
    <section className="detail-card sub-card" aria-labelledby="sub-card-title">
      <h2 id="sub-card-title" className="detail-card-title">
        Subscription Status
      </h2>
      {body}
    </section>
  );
}

function SubscriptionBody({
  data,
  countdownLabel,
  closed,
}: {
  data: Subscription;
  countdownLabel: string | undefined;
  closed: boolean;
}) {
  const [view, setView] = useState<'category' | 'daywise' | 'detailed'>('category');
  const summary = data.summary;
  const applications = summary?.totalApplications;
  const chance = summary?.retailAllotmentChance;
  const views = [
    ['category', 'Category Breakdown'],
    ['daywise', 'Day-wise Trend'],
    ['detailed', 'Detailed Numbers'],
  ] as const;
  return (
    <>
      <div className="sub-header">
        <div className="sub-header-left">
          {data.isLive && (
            <span className="sub-live">
              <span className="sub-live-dot" aria-hidden="true" />
              Live
            </span>
          )}
          {data.isLive && countdownLabel && !closed && (
            <span className="sub-closing">Closing in {countdownLabel}</span>
          )}
          {applications !== undefined && (
            <span className="sub-applications">{formatCount(applications)} applications so far</span>
          )}
        </div>
        {data.lastUpdatedAt !== undefined && (
          <span className="sub-updated">Updated {formatDateTime(data.lastUpdatedAt)}</span>
        )}
      </div>

      {chance && <ChancePanel chance={chance} />}

      <QuickCards summary={summary} />

      <div className="sub-tabs" role="tablist" aria-label="Subscription views">
        {views.map(([key, label]) => (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={view === key}
            className={view === key ? 'sub-tab sub-tab-active' : 'sub-tab'}
            onClick={() => setView(key)}
          >
            {label}
          </button>
        ))}
      </div>
      <div role="tabpanel" className="sub-panel">
        {view === 'category' && <CategoryView rows={data.sharesBreakup} />}
        {view === 'daywise' && <DaywiseView days={data.daywiseSubscription} />}
        {view === 'detailed' && <DetailedView data={data} />}
      </div>

      <p className="sub-notice">
        <span aria-hidden="true">⚠️</span> <strong>Data accuracy notice: </strong>
        these figures are synced from BSE/NSE feeds and, while we try to keep them accurate, they may occasionally be
        delayed, incomplete, or incorrect due to a source or sync error. Please verify with the official BSE/NSE or
        registrar website before making any investment decision — Vellora is not liable for discrepancies in the data
        shown here. Final allotment is decided solely by the registrar&apos;s computerised lottery.
      </p>
    </>
  );
}

function ChancePanel({ chance }: { chance: RetailChance }) {
  const level = chanceLevel(chance.chanceLevel);
  const explanation = chance.explanation;
  return (
    <div className={`sub-chance sub-chance-${level.style}`} data-testid="allotment-chance">
      <span className="sub-chance-mark" aria-hidden="true">
        🎯
      </span>
      <div className="sub-chance-text">
        <div className="sub-chance-caption">Retail Allotment Chance</div>
        <div className="sub-chance-ratio">{repairRatioText(chance.ratioText)}</div>
        {explanation && <p className="sub-chance-explanation">{explanation}</p>}
      </div>
      <div className="sub-chance-level">
        <span className={`sub-chance-badge sub-badge-${level.style}`}>{level.label}</span>
        <div className="sub-meter" role="img" aria-label={`Allotment chance meter: ${level.label}`}>
          {(['LOW', 'MEDIUM', 'HIGH'] as const).map((segment) => (
            <span
              key={segment}
              className={`sub-meter-seg sub-meter-${segment.toLowerCase()}${level.segment === segment ? ' sub-meter-lit' : ''}`}
              data-lit={level.segment === segment ? 'true' : undefined}
            >
              {segment}
            </span>
          ))}
        </div>
      </div>
    </div>
  );
}

function QuickCards({ summary }: { summary: SubscriptionSummary | undefined }) {
  const cards = quickCards(summary);
  const largest = Math.max(...cards.map((c) => c.value ?? 0));
  return (
    <div className="sub-quick">
      {cards.map((card) => (
        <div key={card.key} className="sub-quick-card">
          <div className="sub-quick-label">{card.label}</div>
          <AnimatedMultiple value={card.value} className="sub-quick-value" />
          <Bar width={relativeWidth(card.value, largest)} colour={categoryColour(card.category)} />
        </div>
      ))}
    </div>
  );
}

function CategoryView({ rows }: { rows: BreakupRow[] }) {
  const groups = groupBreakup(rows);
  if (groups.length === 0) return <p className="sub-empty">Category breakdown not available.</p>;
  const largest = largestTimes(groups);
  return (
    <div className="sub-groups">
      {largest > 0 && (
        <p className="sub-scale-note">
          Bars compare the categories: the most subscribed ({formatMultiple(largest)}) fills its bar.
        </p>
      )}
      {groups.map(({ head, subs }, i) => (
        <div key={`${head.category}-${i}`} className="sub-group">
          <div className="sub-group-head">
            <span className="sub-dot" style={{ background: categoryColour(head.category ?? '') }} aria-hidden="true" />
            <span className="sub-group-name">{head.category}</span>
            <AnimatedMultiple value={head.times} />
          </div>
          <Bar width={scaledWidth(head.times, largest)} colour={categoryColour(head.category ?? '')} />
          <div className="sub-group-figures">
            Offered <strong>{formatShares(head.offered)}</strong> · Applied <strong>{formatShares(head.applied)}</strong>
          </div>
          {subs.map((sub, j) => (
            <div key={`${sub.category}-${j}`} className="sub-subrow">
              <span className="sub-subrow-name">{sub.category}</span>
              <Bar width={scaledWidth(sub.times, largest)} colour={categoryColour(sub.category ?? '')} />
              <AnimatedMultiple value={sub.times} />
            </div>
          ))}
        </div>
      ))}
    </div>
  );
}

function DaywiseView({ days }: { days: DayEntry[] }) {
  const [mode, setMode] = useState<'cards' | 'table'>('cards');
  if (days.length === 0) return <p className="sub-empty">Day-wise subscription data not available yet.</p>;
  return (
    <>
      <div className="sub-switch" role="group" aria-label="Day-wise view">
        {(['cards', 'table'] as const).map((key) => (
          <button
            key={key}
            type="button"
            aria-pressed={mode === key}
            className={mode === key ? 'sub-chip sub-chip-active' : 'sub-chip'}
            onClick={() => setMode(key)}
          >
            {key === 'cards' ? 'Cards' : 'Table'}
          </button>
        ))}
      </div>
      {mode === 'cards' ? <DayCards days={days} /> : <DayTable days={days} />}
    </>
  );
}

function DayCards({ days }: { days: DayEntry[] }) {
  const maxima = dayMaxima(days);
  return (
    <div className="sub-days">
      {days.map((day, i) => {
        const change = dayChange(days, i);
        return (
          <article key={i} className="sub-day" style={{ '--sub-delay': `${i * 90}ms` } as CSSProperties}>
            <header className="sub-day-head">
              <strong>{day.label}</strong>
              <span className="sub-day-date">{formatDateTime(day.asOnDate)}</span>
            </header>
            <div className="sub-day-total">
              <AnimatedMultiple value={day.total} className="sub-day-total-value" />
              <span className="sub-day-caption">Total</span>
              {change && (
                <span className={change.up ? 'sub-change sub-up' : 'sub-change sub-down'}>{change.text}</span>
              )}
            </div>
            {DAY_BARS.map((bar) =>
              day[bar.key] === undefined ? null : (
                <div key={bar.key} className={bar.indent ? 'sub-day-bar sub-indent' : 'sub-day-bar'}>
                  <span className="sub-day-bar-label">{bar.label}</span>
                  <Bar width={relativeWidth(day[bar.key], maxima[bar.key])} colour={bar.colour} />
                  <span className="sub-day-bar-value">{formatMultiple(day[bar.key])}</span>
                </div>
              ),
            )}
            {day.applications !== undefined && (
              <footer className="sub-day-foot">{formatCount(day.applications)} applications as of this update</footer>
            )}
          </article>
        );
      })}
    </div>
  );
}

function DayTable({ days }: { days: DayEntry[] }) {
  const columns = ['Day', 'As On', 'QIB', 'NII', 'bHNI', 'sHNI', 'Retail', 'Employee', 'Total', 'Applications'];
  return (
    <div className="sub-table-wrap">
      <table className="sub-table">
        <thead>
          <tr>
            {columns.map((c) => (
              <th key={c} scope="col">
                {c}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {days.map((day, i) => {
            const cells = [
              day.label,
              formatDateTime(day.asOnDate),
              formatMultiple(day.qib),
              formatMultiple(day.nii),
              formatMultiple(day.bhni),
              formatMultiple(day.shni),
              formatMultiple(day.retail),
              formatMultiple(day.employee),
              formatMultiple(day.total),
              formatCount(day.applications),
            ];
            return (
              <tr key={i}>
                {cells.map((cell, j) => (
                  <td key={j} data-label={columns[j]} className={j === 8 ? 'sub-strong' : undefined}>
                    {cell}
                  </td>
                ))}
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

type DetailMode = 'shares' | 'crores' | 'applications';

function DetailedView({ data }: { data: Subscription }) {
  const [mode, setMode] = useState<DetailMode>('shares');
  const chips: Array<[DetailMode, string]> = [
    ['shares', 'Shares'],
    ['crores', '₹ Crores'],
    ['applications', 'By Applications'],
  ];
  return (
    <>
      <div className="sub-switch" role="group" aria-label="Detailed numbers unit">
        {chips.map(([key, label]) => (
          <button
            key={key}
            type="button"
            aria-pressed={mode === key}
            className={mode === key ? 'sub-chip sub-chip-active' : 'sub-chip'}
            onClick={() => setMode(key)}
          >
            {label}
          </button>
        ))}
      </div>
      {mode === 'shares' && (
        <BreakupTable
          rows={data.sharesBreakup}
          empty="Shares breakup not available."
          columns={['Category', 'Offered', 'Applied', 'Times']}
          isTotal={(r) => isTotalRow(r, false)}
        />
      )}
      {mode === 'crores' && (
        <BreakupTable
          rows={data.croresBreakup}
          empty="Crores breakup not available."
          columns={['Category', 'Offered (₹ Cr)', 'Demand (₹ Cr)', 'Times']}
          isTotal={(r) => isTotalRow(r, true)}
          format={formatCroreFigure}
        />
      )}
      {mode === 'applications' && (
        <BreakupTable
          rows={data.applicationsBreakup}
          empty="Applications breakup not available."
          columns={['Category', 'Reserved', 'Applied', 'Times']}
          isTotal={(r) => isTotalRow(r, true)}
        />
      )}
    </>
  );
}

function BreakupTable({
  rows,
  empty,
  columns,
  isTotal,
  format = formatCount,
}: {
  rows: BreakupRow[];
  empty: string;
  columns: string[];
  isTotal: (row: BreakupRow) => boolean;
  format?: (value: unknown) => string;
}) {
  if (rows.length === 0) return <p className="sub-empty">{empty}</p>;
  return (
    <div className="sub-table-wrap">
      <table className="sub-table">
        <thead>
          <tr>
            {columns.map((c) => (
              <th key={c} scope="col">
                {c}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row, i) => {
            const classes = [row.isSubCategory ? 'sub-row-sub' : '', isTotal(row) ? 'sub-row-total' : '']
              .filter(Boolean)
              .join(' ');
            const values = [format(row.offered), format(row.applied), formatMultiple(row.times)];
            return (
              <tr key={i} className={classes || undefined}>
                <td data-label={columns[0]}>{row.category ?? '—'}</td>
                {values.map((value, j) => (
                  <td key={j} data-label={columns[j + 1]} className={j === 2 ? 'sub-strong' : undefined}>
                    {value}
                  </td>
                ))}
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
