import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { formatOrdinalDate } from '../rules';
import type { DetailModel } from './model';
import { gmpHeadline, sparkline, type TrendPoint, type TrendReading } from './trend';

const POPUP_GAP = 8;
const EDGE_MARGIN = 8;

export function GmpBlock({ model }: { model: DetailModel }) {
  const headline = gmpHeadline(model.gmpValue, model.gmpPercentage, model.maxPrice);
  const showHint = model.gmpValue !== undefined || model.gmpTrend.kind !== 'none';
  let updated: string | undefined;
  if (model.gmpLastUpdated) updated = `Updated: ${formatOrdinalDate(model.gmpLastUpdated)}`;
  else if (model.gmpValue === undefined) updated = 'Awaiting data';
  return (
    <div className="detail-gmp" data-testid="gmp-block">
      <div className="detail-gmp-label">Grey Market Premium</div>
      <div className="detail-gmp-row">
        <span className={`detail-gmp-value detail-tone-${headline.tone}`}>
          {headline.text}
          {headline.percentText}
        </span>
        {showHint && <TrendHint reading={model.gmpTrend} />}
      </div>
      {updated && <div className="detail-gmp-updated">{updated}</div>}
    </div>
  );
}

function TrendHint({ reading }: { reading: TrendReading }) {
  // Hovering opens the chart; a click then keeps it open instead of toggling it shut again, since
  // every mouse click starts with the pointer moving onto the hint.
  const [openedBy, setOpenedBy] = useState<'hover' | 'click' | undefined>();
  const open = openedBy !== undefined;
  const [position, setPosition] = useState<{ top: number; left: number } | undefined>();
  const hintRef = useRef<HTMLButtonElement>(null);
  const popupRef = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    if (!open) return;
    const hint = hintRef.current;
    const popup = popupRef.current;
    if (!hint || !popup) return;
    const h = hint.getBoundingClientRect();
    const width = popup.offsetWidth;
    // Right-aligned under the hint, pushed back inside the window when it would overflow on the right.
    let left = h.right - width;
    const maxLeft = window.innerWidth - EDGE_MARGIN - width;
    if (left > maxLeft) left = maxLeft;
    if (left < EDGE_MARGIN) left = EDGE_MARGIN;
    setPosition({ top: h.bottom + POPUP_GAP, left });
  }, [open]);

  useEffect(() => {
    if (!open) return undefined;
    const onPress = (event: MouseEvent) => {
      if (hintRef.current && event.target instanceof Node && hintRef.current.contains(event.target)) return;
      setOpenedBy(undefined);
    };
    const onResize = () => setOpenedBy(undefined);
    document.addEventListener('mousedown', onPress);
    window.addEventListener('resize', onResize);
    return () => {
      document.removeEventListener('mousedown', onPress);
      window.removeEventListener('resize', onResize);
    };
  }, [open]);

  const style: CSSProperties = position
    ? { position: 'fixed', top: position.top, left: position.left }
    : { position: 'fixed', top: 0, left: 0, visibility: 'hidden' };

  return (
    <>
      <button
        ref={hintRef}
        type="button"
        className="detail-trend-hint"
        title="Click to see GMP trend chart"
        aria-expanded={open}
        onClick={() => setOpenedBy((was) => (was === 'click' ? undefined : 'click'))}
        onMouseEnter={() => setOpenedBy((was) => was ?? 'hover')}
      >
        trend <span aria-hidden="true">{open ? '✕' : '▾'}</span>
      </button>
      {open && (
        <div ref={popupRef} className="detail-trend-popup" role="dialog" aria-label="GMP trend" style={style}>
          <TrendContent reading={reading} onClose={() => setOpenedBy(undefined)} />
        </div>
      )}
    </>
  );
}

function TrendContent({ reading, onClose }: { reading: TrendReading; onClose: () => void }) {
  const close = (
    <button type="button" className="detail-trend-close" aria-label="Close GMP trend" onClick={onClose}>
      ×
    </button>
  );
  if (reading.kind === 'none') {
    return (
      <>
        <div className="detail-trend-title">GMP Trend {close}</div>
        <p className="detail-trend-empty">📉 No historical trend data available yet.</p>
      </>
    );
  }
  if (reading.kind === 'unrecognised') {
    return (
      <>
        <div className="detail-trend-title">GMP Trend {close}</div>
        <p className="detail-trend-empty">Trend data format not recognised. Keys: {reading.keys.join(', ')}</p>
      </>
    );
  }
  if (reading.kind === 'single') {
    return (
      <>
        <div className="detail-trend-title">GMP Trend {close}</div>
        <p className="detail-trend-empty">
          Only 1 data point (₹{reading.point.value}) — chart needs ≥ 2 points.
        </p>
      </>
    );
  }
  return (
    <>
      <div className="detail-trend-title">
        GMP Trend · {reading.points.length} data points {close}
      </div>
      <Sparkline points={reading.points} />
      <ol className="detail-trend-rows">
        {reading.points.map((point, i) => (
          <li key={i} className="detail-trend-row">
            <span>{point.label ?? `Day ${i + 1}`}</span>
            <span className={point.value >= 0 ? 'detail-tone-up' : 'detail-tone-down'}>₹{point.value}</span>
            {point.gain && <span className="detail-trend-gain">{point.gain}</span>}
          </li>
        ))}
      </ol>
    </>
  );
}

function Sparkline({ points }: { points: TrendPoint[] }) {
  const chart = sparkline(points);
  const colour = chart.rising ? '#5fb62c' : '#f53848';
  const fill = chart.rising ? 'rgba(95,182,44,0.13)' : 'rgba(245,56,72,0.10)';
  const n = chart.coords.length;
  return (
    <svg
      className="detail-sparkline"
      viewBox={`0 0 ${chart.width} ${chart.height}`}
      width={chart.width}
      height={chart.height}
      role="img"
      aria-label={chart.rising ? 'GMP trend rising' : 'GMP trend falling'}
      data-trend={chart.rising ? 'rising' : 'falling'}
    >
      <path d={chart.areaPath} fill={fill} stroke="none" />
      {chart.zeroY !== undefined && (
        <line x1={12} x2={chart.width - 12} y1={chart.zeroY} y2={chart.zeroY} stroke="#cbd5e1" strokeDasharray="3 3" />
      )}
      <path className="detail-sparkline-line" d={chart.linePath} fill="none" stroke={colour} strokeWidth={2} pathLength={1} />
      {chart.coords.map((c, i) => {
        const newest = i === n - 1;
        return (
          <circle
            key={i}
            className="detail-sparkline-point"
            cx={c.x}
            cy={c.y}
            r={newest ? 4.5 : 3}
            fill={colour}
            style={
              {
                '--point-opacity': newest ? 1 : 0.5,
                animationDelay: `${500 + (n > 1 ? (i / (n - 1)) * 500 : 0)}ms`,
              } as CSSProperties
            }
          />
        );
      })}
    </svg>
  );
}
