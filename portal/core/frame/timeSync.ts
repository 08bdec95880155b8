// The offset between the service's clock and this machine's, measured once per browsing session. IPO
// timings (opening, closing, countdowns) read it so a wrong local clock does not open or close an issue early.
import { settings } from '../config';
import { logger } from '../api/log';
import { readSession, writeSession } from '../api/storage';
import { sessionStorageKeys } from '../api/storageKeys';
import { timeSyncedEvent } from './pages';

export const netTimeOffsetKey = sessionStorageKeys.netTimeOffset;

declare global {
  interface Window {
    __netTimeOffset?: number;
  }
}

const log = logger('TimeSync');

/** Seconds since 1970 from the "ts=" line of a trace answer, or undefined when there is none or it is not a number. */
export function traceSeconds(text: string): number | undefined {
  for (const line of text.split(/\r?\n/)) {
    if (!line.startsWith('ts=')) continue;
    const value = line.slice(3).trim();
    if (!/^\d+(\.\d+)?$/.test(value)) return undefined;
    const seconds = Number(value);
    return Number.isFinite(seconds) ? seconds : undefined;
  }
  return undefined;
}

function publish(offset: number): void {
  window.__netTimeOffset = offset;
  window.dispatchEvent(new Event(timeSyncedEvent));
}

/** Measures (or reloads) the offset. Never throws; without an offset the local clock is used as it is. */
export async function syncTime(fetchImpl: typeof fetch = fetch, now: () => number = Date.now): Promise<void> {
  const cached = readSession(netTimeOffsetKey);
  if (cached !== null) {
    const offset = parseInt(cached, 10);
    if (Number.isFinite(offset)) {
      log.info('System clock offset loaded from session cache:', offset, 'ms');
      publish(offset);
      return;
    }
  }
  let answer: Response;
  try {
    answer = await fetchImpl(`${settings.serviceOrigin}/cdn-cgi/trace`, { cache: 'no-store' });
  } catch {
    log.warn('Failed to sync time, using system clock as fallback.');
    return;
  }
  if (!answer.ok) return;
  let text: string;
  try {
    text = await answer.text();
  } catch {
    log.warn('Failed to sync time, using system clock as fallback.');
    return;
  }
  const seconds = traceSeconds(text);
  if (seconds === undefined) return;
  const offset = Math.round(seconds * 1000 - now());
  writeSession(netTimeOffsetKey, String(offset));
  log.info('System clock offset synced and cached:', offset, 'ms');
  publish(offset);
}
