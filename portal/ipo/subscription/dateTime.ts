import { formatClock, formatDayMonth } from '../../core/format';
import { parseIpoDate } from '../rules';

/**
 * "12 Aug 2025, 5:00 pm": the service's time read as India wall-clock fields and written with the shared
 * formats (en-IN writes the day period in lower case). Text that is no date-time is shown as given.
 */
export function formatDateTime(value: string | undefined): string {
  if (value === undefined || value === '') return '—';
  const d = parseIpoDate(value);
  if (!d) return value;
  return `${formatDayMonth(d, false)} ${d.year}, ${formatClock(d.hour, d.minute).toLowerCase()}`;
}
