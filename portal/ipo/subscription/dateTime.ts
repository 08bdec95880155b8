import { parseIpoDate } from '../rules';

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/**
 * "12 Aug 2025, 5:00 pm" in India time, assembled from the calendar fields so that the shell's older
 * engine and current Chromium print the same text. Text that is no date-time is shown as given.
 */
export function formatDateTime(value: unknown): string {
  if (value === null || value === undefined || value === '') return '—';
  if (typeof value !== 'string') return String(value);
  const d = parseIpoDate(value);
  if (!d) return value;
  const hour12 = d.hour % 12 === 0 ? 12 : d.hour % 12;
  const minute = String(d.minute).padStart(2, '0');
  return `${d.day} ${MONTHS[d.month - 1] ?? ''} ${d.year}, ${hour12}:${minute} ${d.hour < 12 ? 'am' : 'pm'}`;
}
