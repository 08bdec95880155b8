// Performance marks the form-print benchmark reads (bench/forms-portal): "Bulk Download" pressed → its ZIP made
// (every PDF written and zipped, before the download is handed to the browser).
export const MARK_BUNDLE = 'forms:bundle-start';
export const MEASURE_BUNDLE = 'forms:bundle-ready';

export const markBundleStart = (): void => void performance.mark(MARK_BUNDLE);

export function measureBundleReady(): void {
  if (performance.getEntriesByName(MARK_BUNDLE, 'mark').length === 0) return;
  try {
    performance.measure(MEASURE_BUNDLE, MARK_BUNDLE);
  } catch {
    // Nothing to measure.
  }
  performance.clearMarks(MARK_BUNDLE);
}
