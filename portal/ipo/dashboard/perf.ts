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

/** Called after a commit: the measure ends at the next frame, once the browser has drawn the list. */
export function measureAfterPaint(kind: 'list' | 'keystroke'): void {
  requestAnimationFrame(() =>
    setTimeout(() =>
      kind === 'list' ? measureFrom(MEASURE_LIST, MARK_ANSWERED) : measureFrom(MEASURE_KEYSTROKE, MARK_KEYSTROKE),
    ),
  );
}
