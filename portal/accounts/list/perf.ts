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

// A file chosen in the import dialog → its rows read and sorted (what the user waits for before the summary).
export const MARK_IMPORT = 'accounts:import-start';
export const MEASURE_IMPORT = 'accounts:import-classified';

export const markImportStart = (): void => void performance.mark(MARK_IMPORT);

export function measureImportClassified(): void {
  if (performance.getEntriesByName(MARK_IMPORT, 'mark').length === 0) return;
  try {
    performance.measure(MEASURE_IMPORT, MARK_IMPORT);
  } catch {
    // Nothing to measure.
  }
  performance.clearMarks(MARK_IMPORT);
}
