// When the IPO lists are read again, and what a failed read says. Plain rules; the hook applies them.
import { ServiceError } from '../../core/api';

/** The lists are read again this often while the page is visible. */
export const REFRESH_MS = 5 * 60_000;

export const UNREACHABLE_TEXT = 'Cannot reach the Vellora service';

/**
 * The service's own failure text (the status text of the list reads); a failure that never reached the
 * service (refused connection, offline) is said in plain words.
 */
export function failureText(error: unknown): string {
  if (error instanceof ServiceError) return error.message || 'Failed to load IPOs';
  return UNREACHABLE_TEXT;
}

const FIRST_RETRY_MS = 5_000;
const LONGEST_RETRY_MS = 60_000;

/** The wait before the next try after `failures` failed reads in a row: 5 s, 10 s, 20 s, 40 s, then every 60 s. */
export function retryDelayMs(failures: number): number {
  if (failures < 1) return 0;
  return Math.min(LONGEST_RETRY_MS, FIRST_RETRY_MS * 2 ** Math.min(failures - 1, 10));
}

/** A window shown again reads at once when its lists are at least one refresh period old. */
export function staleOnShow(lastLoadedAt: number | undefined, now: number): boolean {
  return lastLoadedAt === undefined || now - lastLoadedAt >= REFRESH_MS;
}
