// Performance marks the bids benchmark reads (bench/bids-portal), and a render counter that only bench builds
// carry. A mark costs microseconds; the counter is compiled out of every other build.

/** Set by the build: true only when VELLORA_RENDER_COUNTS=1 (the benchmark's own build). */
declare const __VELLORA_RENDER_COUNTS__: boolean | undefined;
const counting = typeof __VELLORA_RENDER_COUNTS__ === 'boolean' && __VELLORA_RENDER_COUNTS__;

/** Counts one render of `name` in `window.__velloraRenders` (bench builds only). */
export function countRender(name: string): void {
  if (!counting) return;
  const host = window as unknown as { __velloraRenders?: Record<string, number> };
  const counts = (host.__velloraRenders ??= {});
  counts[name] = (counts[name] ?? 0) + 1;
}

export const MARK_ACCOUNTS_ANSWERED = 'apply:accounts-answered';
export const MEASURE_ACCOUNTS_DRAWN = 'apply:accounts-drawn';
export const MARK_SELECT_ALL = 'apply:select-all';
export const MEASURE_SELECT_ALL = 'apply:select-all-drawn';
export const MARK_ACCOUNT_KEY = 'apply:keystroke';
export const MEASURE_ACCOUNT_KEY = 'apply:keystroke-drawn';
export const MARK_BIDS_ANSWERED = 'bids:answered';
export const MEASURE_BIDS_DRAWN = 'bids:cards-drawn';

export const mark = (name: string): void => void performance.mark(name);

/**
 * From a layout effect, after React has written the DOM: forces the layout the browser would do before painting,
 * then measures from the latest `startMark` (nothing when there is none) and clears it.
 */
export function measureDrawn(name: string, startMark: string): void {
  if (performance.getEntriesByName(startMark, 'mark').length === 0) return;
  void document.body.offsetHeight;
  try {
    performance.measure(name, startMark);
  } catch {
    // Nothing to measure.
  }
  performance.clearMarks(startMark);
}
