import { memo } from 'react';
import noIpo from '../assets/no-ipo.svg';
import { settings } from '../../core/config';
import { Dialog } from '../../core/widgets';
import type { IpoCard } from '../rules';

export function Skeletons() {
  return (
    <div className="ipod-grid" aria-busy="true" aria-label="Loading IPOs">
      {Array.from({ length: 6 }, (_, i) => (
        <div key={i} className="ipod-card ipod-skeleton" aria-hidden="true">
          <div className="ipod-skel-head">
            <span className="ipod-shimmer ipod-skel-logo" />
            <div>
              <span className="ipod-shimmer ipod-skel-bar ipod-skel-title" />
              <span className="ipod-shimmer ipod-skel-bar ipod-skel-sub" />
            </div>
          </div>
          <div className="ipod-skel-pair">
            <span className="ipod-shimmer ipod-skel-bar" />
            <span className="ipod-shimmer ipod-skel-bar" />
          </div>
          <div className="ipod-skel-pair">
            <span className="ipod-shimmer ipod-skel-bar" />
            <span className="ipod-shimmer ipod-skel-bar" />
          </div>
          <div className="ipod-skel-pair">
            <span className="ipod-shimmer ipod-skel-button" />
            <span className="ipod-shimmer ipod-skel-button" />
          </div>
        </div>
      ))}
    </div>
  );
}

export function EmptyState({ subtitle }: { subtitle: string }) {
  return (
    <div className="ipod-empty">
      <img src={noIpo} alt="" className="ipod-float" width="180" height="140" />
      <h3>No IPOs found</h3>
      <p className="ipod-muted">{subtitle}</p>
    </div>
  );
}

/** Memoised: the page renders it, unchanged, with each of its own renders. */
export const StoreBadges = memo(function StoreBadges() {
  return (
    <div className="ipod-stores">
      <a className="ipod-store" aria-label="Download on the App Store" href={settings.appStoreUrl} target="_blank" rel="noopener noreferrer">
        <svg viewBox="0 0 24 24" width="18" height="18" aria-hidden="true">
          <path
            fill="currentColor"
            d="M16.4 12.6c0-2.4 2-3.6 2.1-3.7-1.1-1.7-2.9-1.9-3.5-1.9-1.5-.2-2.9.9-3.7.9-.8 0-1.9-.9-3.2-.8-1.6 0-3.2 1-4 2.4-1.7 3-.4 7.4 1.2 9.8.8 1.2 1.8 2.5 3 2.4 1.2 0 1.7-.8 3.1-.8 1.5 0 1.9.8 3.2.8 1.3 0 2.2-1.2 3-2.4.9-1.4 1.3-2.7 1.3-2.8-.1 0-2.5-1-2.5-3.9zM14 5.5c.7-.8 1.1-1.9 1-3-1 0-2.1.7-2.8 1.5-.6.7-1.2 1.8-1 2.9 1 .1 2.1-.6 2.8-1.4z"
          />
        </svg>
        <span>
          <small>Download on the</small> App Store
        </span>
      </a>
      <a className="ipod-store" aria-label="Get it on Google Play" href={settings.playStoreUrl} target="_blank" rel="noopener noreferrer">
        <svg viewBox="0 0 24 24" width="18" height="18" aria-hidden="true">
          <path fill="currentColor" d="M4 2.5v19l10-9.5zM15.3 13.2l2.6 2.5-11 6.2zM15.3 10.8L6.9 2.1l11 6.2zM19 9.1l3 1.7c.7.5.7 1.9 0 2.4l-3 1.7-2.8-2.9z" />
        </svg>
        <span>
          <small>Get it on</small> Google Play
        </span>
      </a>
    </div>
  );
});

/**
 * Applying before an IPO opens: when it opens, and a "Close" button (a click outside closes it too).
 * Memoised: the page renders it, closed, with each of its own renders (each keystroke too).
 */
export const NotYetOpenDialog = memo(function NotYetOpenDialog({ card, onClose }: { card: IpoCard | null; onClose: () => void }) {
  return (
    <Dialog
      open={card !== null}
      kind="info"
      title="IPO Not Yet Open"
      body={
        <>
          The IPO <strong>{card?.title}</strong> will be open on <strong>{card?.openDate}</strong>. Please check back
          then to apply.
        </>
      }
      confirmText="Close"
      onConfirm={onClose}
      onClose={onClose}
    />
  );
});

/** The lists could not be read: what happened, and a way to try again (the page also retries by itself). */
export function LoadError({ text, onRetry }: { text: string; onRetry: () => void }) {
  return (
    <div className="ipod-error" role="alert">
      <p>{text}</p>
      <p className="ipod-muted">The lists will load by themselves once the service answers again.</p>
      <button type="button" className="ipod-btn ipod-btn--ghost" onClick={onRetry}>
        Retry
      </button>
    </div>
  );
}

/** A reload failed while earlier lists are still on screen: they stay, with a note that they may be old. */
export function StaleNotice({ text, onRetry }: { text: string; onRetry: () => void }) {
  return (
    <div className="ipod-stale" role="status">
      <span>{text}. The figures below may be out of date.</span>
      <button type="button" className="ipod-btn ipod-btn--ghost" onClick={onRetry}>
        Retry
      </button>
    </div>
  );
}
