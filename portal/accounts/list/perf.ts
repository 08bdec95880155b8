// Performance marks the accounts benchmark reads (bench/accounts-portal): a search keystroke to its list drawn.
export const MARK_KEYSTROKE = 'accounts:keystroke';
export const MEASURE_KEYSTROKE = 'accounts:keystroke-drawn';

export const markKeystroke = (): void => void performance.mark(MARK_KEYSTROKE);

/** From a layout effect after the filtered list is in the DOM: forces layout, then measures from the keystroke. */
export function measureKeystrokeDrawn(): void {
  if (performance.getEntriesByName(MARK_KEYSTROKE, 'mark').length === 0) return;
  void document.body.offsetHeight;
  try {
    performance.measure(MEASURE_KEYSTROKE, MARK_KEYSTROKE);
  } catch {
    // Nothing to measure.
  }
  performance.clearMarks(MARK_KEYSTROKE);
}
