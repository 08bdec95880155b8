// Performance marks the render benchmark reads (bench/dashboard-render): from the two active answers to
// the list drawn, and from a search keystroke to its list drawn. A mark costs microseconds.
export const MARK_ANSWERED = 'ipo-dashboard:active-answered';
export const MARK_KEYSTROKE = 'ipo-dashboard:keystroke';
export const MEASURE_LIST = 'ipo-dashboard:list-drawn';
export const MEASURE_KEYSTROKE = 'ipo-dashboard:keystroke-drawn';

function measureFrom(name: string, startMark: string): void {
  if (performance.getEntriesByName(startMark, 'mark').length === 0) return;
  try {
    performance.measure(name, startMark);
  } catch {
    // Missing marks only mean there is nothing to measure.
  }
  performance.clearMarks(startMark);
}

export const markAnswered = (): void => void performance.mark(MARK_ANSWERED);
export const markKeystroke = (): void => void performance.mark(MARK_KEYSTROKE);

/**
 * Called from a layout effect, after React has written the DOM: the layout the browser would do before
 * painting is done now, so the measure covers render, commit and layout of the list.
 */
export function measureDrawn(kind: 'list' | 'keystroke'): void {
  const start = kind === 'list' ? MARK_ANSWERED : MARK_KEYSTROKE;
  if (performance.getEntriesByName(start, 'mark').length === 0) return;
  void document.body.offsetHeight;
  measureFrom(kind === 'list' ? MEASURE_LIST : MEASURE_KEYSTROKE, start);
}
