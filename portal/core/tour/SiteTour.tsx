// The guided site tour: a darkened window with the current step's element cut out, and a card that walks
// through the steps. It opens by itself once for a new visitor on the dashboard, and whenever the window event
// "startSiteTour" asks; closing it in any way marks it done.
import { useCallback, useEffect, useId, useLayoutEffect, useRef, useState, useSyncExternalStore } from 'react';
import { isSignedIn } from '../api/session';
import { readLocal, writeLocal } from '../api/storage';
import type { Navigator } from '../frame/navigator';
import { CloseIcon } from '../widgets/icons';
import {
  type Box,
  autoStartDelayMs,
  cardPlace,
  highlightBox,
  isVisibleBox,
  markerTries,
  settleExistingUser,
  startSiteTourEvent,
  startsBySelf,
  tourCompletedKey,
  tourShownOn,
} from './rules';
import { tourSteps } from './steps';
import './tour.css';

const browserStorage = { read: readLocal, write: (key: string, value: string) => void writeLocal(key, value) };

/** Start-up: marks people who used the portal before as toured. Runs before the frame remembers any page. */
export function prepareSiteTour(): void {
  settleExistingUser(browserStorage, isSignedIn());
}

const tourDone = () => readLocal(tourCompletedKey) !== null;

function viewport() {
  return { width: window.innerWidth, height: window.innerHeight };
}

function boxOf(element: Element): Box {
  const r = element.getBoundingClientRect();
  return { top: r.top, left: r.left, width: r.width, height: r.height };
}

function findMarker(marker: string): Element | null {
  return document.querySelector(`[data-tour="${CSS.escape(marker)}"]`);
}

export function SiteTour({ navigator }: { navigator: Navigator }) {
  const page = useSyncExternalStore(navigator.subscribe, () => navigator.getState().page);
  const [open, setOpen] = useState(false);
  const [index, setIndex] = useState(0);
  const [direction, setDirection] = useState<1 | -1>(1);

  const start = useCallback(() => {
    setIndex(0);
    setDirection(1);
    setOpen(true);
  }, []);

  const close = useCallback(() => {
    writeLocal(tourCompletedKey, '1');
    setOpen(false);
  }, []);

  // A new visitor reaching the dashboard; leaving it within the delay cancels.
  useEffect(() => {
    if (!startsBySelf(page, tourDone())) return undefined;
    const timer = window.setTimeout(start, autoStartDelayMs);
    return () => window.clearTimeout(timer);
  }, [page, start]);

  useEffect(() => {
    window.addEventListener(startSiteTourEvent, start);
    return () => window.removeEventListener(startSiteTourEvent, start);
  }, [start]);

  const go = useCallback(
    (step: number) => {
      if (step < 0) return;
      if (step >= tourSteps.length) {
        close();
        return;
      }
      setDirection(step >= index ? 1 : -1);
      setIndex(step);
    },
    [close, index],
  );

  if (!open || !tourShownOn(page)) return null;
  return <TourStepView key={index} index={index} direction={direction} onGo={go} onClose={close} />;
}

interface StepViewProps {
  index: number;
  direction: 1 | -1;
  onGo: (index: number) => void;
  onClose: () => void;
}

function TourStepView({ index, direction, onGo, onClose }: StepViewProps) {
  const step = tourSteps[index];
  const titleId = useId();
  const card = useRef<HTMLDivElement>(null);
  const [box, setBox] = useState<Box | null>(null);
  const [view, setView] = useState(viewport);
  const marker = step?.marker ?? null;

  // Find the marker: visible at once (scroll it to the middle and measure after the smooth scroll), or try again
  // on the next frames; a marker that never shows is skipped in the direction of travel.
  useLayoutEffect(() => {
    if (!marker) return undefined;
    let tries = 0;
    let frame = 0;
    let timer = 0;
    const attempt = () => {
      tries += 1;
      const element = findMarker(marker);
      if (element && isVisibleBox(boxOf(element), viewport())) {
        const first = tries === 1;
        element.scrollIntoView?.({ block: 'center', inline: 'nearest', behavior: first ? 'smooth' : 'auto' });
        const measure = () => {
          setBox(boxOf(element));
          setView(viewport());
        };
        if (first) timer = window.setTimeout(measure, 300);
        else measure();
        return;
      }
      if (tries < markerTries) {
        frame = window.requestAnimationFrame(attempt);
        return;
      }
      const next = index + direction;
      if (next >= tourSteps.length || next < 0) onClose();
      else onGo(next);
    };
    attempt();
    return () => {
      window.cancelAnimationFrame(frame);
      window.clearTimeout(timer);
    };
  }, [marker, index, direction, onGo, onClose]);

  // While a step shows, its box follows resizing and scrolling.
  useEffect(() => {
    if (!marker) return undefined;
    const remeasure = () => {
      const element = findMarker(marker);
      if (element) setBox(boxOf(element));
      setView(viewport());
    };
    window.addEventListener('resize', remeasure);
    window.addEventListener('scroll', remeasure, true);
    return () => {
      window.removeEventListener('resize', remeasure);
      window.removeEventListener('scroll', remeasure, true);
    };
  }, [marker]);

  // The page underneath does not scroll while the tour covers it.
  useEffect(() => {
    const root = document.documentElement;
    const previous = root.style.overflow;
    root.style.overflow = 'hidden';
    return () => {
      root.style.overflow = previous;
    };
  }, []);

  useEffect(() => {
    card.current?.focus();
  }, [box]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        onClose();
      } else if (e.key === 'ArrowRight' || (e.key === 'Enter' && !(document.activeElement instanceof HTMLButtonElement))) {
        // Enter on one of the card's buttons presses that button ("Skip tour", "Back"); elsewhere it moves on.
        e.preventDefault();
        onGo(index + 1);
      } else if (e.key === 'ArrowLeft') {
        e.preventDefault();
        onGo(index - 1);
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [index, onGo, onClose]);

  if (!step) return null;
  // A marker step shows nothing until its element has been found and measured.
  if (marker && !box) return <div className="v-tour" data-testid="site-tour" />;

  const last = index === tourSteps.length - 1;
  const glow = box ? highlightBox(box) : null;
  const place = box && step.placement !== 'center' ? cardPlace(box, step.placement, view) : null;
  const cardStyle = place
    ? { top: place.top, left: place.left, width: place.width, transform: place.centred ? 'translateY(-50%)' : undefined }
    : undefined;

  return (
    <div className={`v-tour${glow ? '' : ' v-tour--dim'}`} data-testid="site-tour">
      {glow && (
        <div
          className="v-tour__highlight"
          style={{ top: glow.top, left: glow.left, width: glow.width, height: glow.height }}
          aria-hidden="true"
        />
      )}
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        className={`v-tour__card${place ? '' : ' v-tour__card--center'}`}
        style={cardStyle}
      >
        <button type="button" className="v-tour__close" aria-label="Close tour" onClick={onClose}>
          <CloseIcon size={16} />
        </button>
        <div className="v-tour__count">
          {index + 1} of {tourSteps.length}
        </div>
        <h2 id={titleId} className="v-tour__title">
          {step.title}
        </h2>
        <p className="v-tour__text">{step.text}</p>
        <div className="v-tour__dots" aria-hidden="true">
          {tourSteps.map((s, i) => (
            <span key={s.id} className={`v-tour__dot${i === index ? ' v-tour__dot--current' : ''}`} />
          ))}
        </div>
        <div className="v-tour__actions">
          <button type="button" className="v-tour__skip" onClick={onClose}>
            Skip tour
          </button>
          <span className="v-tour__nav">
            {index > 0 && (
              <button type="button" className="v-tour__button" onClick={() => onGo(index - 1)}>
                Back
              </button>
            )}
            <button type="button" className="v-tour__button v-tour__button--primary" onClick={() => onGo(index + 1)}>
              {last ? 'Finish' : 'Next'}
            </button>
          </span>
        </div>
      </div>
    </div>
  );
}
