// Which part of the day the sidebar's backdrop shows, and which motif a visit gets. The hour is India's
// wall-clock hour on the service's clock (this machine's clock plus the measured network offset), so a user
// abroad or with a wrong clock still sees the Indian evening in the Indian evening.
import { readLocal, readSession, writeLocal, writeSession } from '../api/storage';
import { dateFields, indiaTimeZone } from '../format';
import { netTimeOffsetKey } from '../frame/timeSync';

export type AmbientBucket = 'dawn' | 'morning' | 'afternoon' | 'evening' | 'night';
export type AmbientMotif = 'drift' | 'aurora' | 'stars';

export const bucketAccents: Readonly<Record<AmbientBucket, string>> = {
  dawn: '#F5A96B',
  morning: '#FFD166',
  afternoon: '#8FD3FF',
  evening: '#F59E0B',
  night: '#8B52CC',
};

/** The bucket of an hour 0–23: dawn 5–7, morning 8–11, afternoon 12–16, evening 17–19, night 20–4. */
export function bucketOfHour(hour: number): AmbientBucket {
  if (hour >= 5 && hour <= 7) return 'dawn';
  if (hour >= 8 && hour <= 11) return 'morning';
  if (hour >= 12 && hour <= 16) return 'afternoon';
  if (hour >= 17 && hour <= 19) return 'evening';
  return 'night';
}

declare global {
  interface Window {
    __netTimeOffset?: number;
  }
}

/** Milliseconds to add to this machine's clock to get the service's; 0 until the time sync measured it. */
export function networkOffsetMs(): number {
  const current = typeof window === 'undefined' ? undefined : window.__netTimeOffset;
  if (typeof current === 'number' && Number.isFinite(current)) return current;
  const stored = readSession(netTimeOffsetKey);
  const parsed = stored === null ? Number.NaN : parseInt(stored, 10);
  return Number.isFinite(parsed) ? parsed : 0;
}

/** The bucket at a local instant, read as India's wall clock after adding the network offset. */
export function bucketAt(localMs: number, offsetMs: number): AmbientBucket {
  return bucketOfHour(dateFields(localMs + offsetMs, indiaTimeZone).hour);
}

export const visitSeedKey = 'vellora_ambient_visit_seed';
export const visitCountedKey = 'ambientVisitCounted';

/** A stored visit count: missing, not a number or negative counts as 0. */
export function parseVisitSeed(text: string | null): number {
  if (text === null || !/^\s*-?\d+\s*$/.test(text)) return 0;
  const n = parseInt(text, 10);
  return Number.isFinite(n) && n >= 0 ? n : 0;
}

export interface VisitStorage {
  readLocal(key: string): string | null;
  writeLocal(key: string, value: string): boolean;
  readSession(key: string): string | null;
  writeSession(key: string, value: string): boolean;
}

const browserStorage: VisitStorage = { readLocal, writeLocal, readSession, writeSession };

/**
 * Counts this browsing session once and returns the motif index (count modulo 2). Storage that refuses to
 * keep the count gives index 0.
 */
export function countVisit(storage: VisitStorage = browserStorage): 0 | 1 {
  let count = parseVisitSeed(storage.readLocal(visitSeedKey));
  if (storage.readSession(visitCountedKey) === null) {
    count += 1;
    if (!storage.writeLocal(visitSeedKey, String(count))) return 0;
    storage.writeSession(visitCountedKey, '1');
  }
  return count % 2 === 0 ? 0 : 1;
}

/** drift or aurora by day, stars or aurora at night. */
export function motifOf(index: 0 | 1, bucket: AmbientBucket): AmbientMotif {
  if (index === 1) return 'aurora';
  return bucket === 'night' ? 'stars' : 'drift';
}
