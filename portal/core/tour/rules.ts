// When the tour starts by itself, and where its highlight and card go.
import type { TourPlacement } from './steps';

export const tourCompletedKey = 'siteTourCompleted';
/** The window event that opens the tour at any time (the Settings page raises it). */
export const startSiteTourEvent = 'startSiteTour';
export const autoStartDelayMs = 600;
/** Tries to find a step's marker: the first one and up to 6 more, one per animation frame. */
export const markerTries = 7;

export interface TourStorage {
  read(key: string): string | null;
  write(key: string, value: string): void;
}

/**
 * Start-up: someone who has used the portal before (a stored page, an ambient visit count, or a session) is not
 * toured; they are marked as done. Returns whether the tour counts as done.
 */
export function settleExistingUser(storage: TourStorage, signedIn: boolean): boolean {
  if (storage.read(tourCompletedKey) !== null) return true;
  if (storage.read('currentPage') !== null || storage.read('vellora_ambient_visit_seed') !== null || signedIn) {
    storage.write(tourCompletedKey, '1');
    return true;
  }
  return false;
}

/** The tour opens by itself only on the dashboard, and only for someone who has not finished it. */
export function startsBySelf(page: string, completed: boolean): boolean {
  return page === 'dashboard' && !completed;
}

/** The sign-in pages never show the tour. */
export function tourShownOn(page: string): boolean {
  return page !== 'login' && page !== 'otp';
}

export interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

export interface Viewport {
  width: number;
  height: number;
}

/** Visible: a box with area that overlaps the window. */
export function isVisibleBox(box: Box, view: Viewport): boolean {
  return (
    box.width > 0 &&
    box.height > 0 &&
    box.left < view.width &&
    box.top < view.height &&
    box.left + box.width > 0 &&
    box.top + box.height > 0
  );
}

const highlightPad = 8;

/** The highlight: the marker's box grown by 8 px on every side. */
export function highlightBox(box: Box): Box {
  return {
    top: box.top - highlightPad,
    left: box.left - highlightPad,
    width: box.width + 2 * highlightPad,
    height: box.height + 2 * highlightPad,
  };
}

export const cardWidth = 320;
const margin = 16;
const narrowScreen = 640;

export interface CardPlace {
  top: number;
  left: number;
  width: number;
  /** `top` is the card's vertical centre rather than its top edge. */
  centred: boolean;
}

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), Math.max(low, high));

/** Where the card goes beside or below a marker's box. */
export function cardPlace(box: Box, placement: Exclude<TourPlacement, 'center'>, view: Viewport): CardPlace {
  const width = view.width <= narrowScreen ? view.width - 2 * margin : cardWidth;
  const right = box.left + box.width;
  const bottom = box.top + box.height;
  const leftBelow = view.width <= narrowScreen ? margin : clamp(box.left, margin, view.width - cardWidth - margin);
  if (placement === 'right') {
    if (view.width - right >= cardWidth + 2 * margin) {
      const centre = clamp(box.top + box.height / 2, 150 + margin, view.height - 150 - margin);
      return { top: centre, left: right + margin, width, centred: true };
    }
    return { top: clamp(bottom + margin, margin, view.height - 200), left: leftBelow, width, centred: false };
  }
  const top = bottom + 200 < view.height ? bottom + margin : Math.max(margin, box.top - 200 - margin);
  return { top, left: leftBelow, width, centred: false };
}
