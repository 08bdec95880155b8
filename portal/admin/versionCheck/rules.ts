// Whether the deployed portal is a newer build than the running one, and the addresses around a reload.
import { isRecord } from '../../core/api';

export const dismissedKey = 'updateDismissed';
export const cacheBusterParam = 'upd';
export const checkEveryMs = 5 * 60 * 1000;

/** The build id in a version.json answer: its `version` as trimmed text, or null when absent or blank. */
export function deployedBuild(answer: unknown): string | null {
  if (!isRecord(answer)) return null;
  const { version } = answer;
  const text = typeof version === 'string' ? version.trim() : typeof version === 'number' && Number.isFinite(version) ? String(version) : '';
  return text === '' ? null : text;
}

/** A deployed build id that differs from the running one means an update. */
export function isUpdate(answer: unknown, runningBuild: string): boolean {
  const deployed = deployedBuild(answer);
  return deployed !== null && deployed !== runningBuild.trim();
}

/** The address without the cache-buster (path, remaining query, fragment), or null when it has none. */
export function withoutCacheBuster(href: string): string | null {
  const url = new URL(href);
  if (!url.searchParams.has(cacheBusterParam)) return null;
  url.searchParams.delete(cacheBusterParam);
  return url.pathname + url.search + url.hash;
}

/** The same address with the cache-buster set to `nowMs`, so the document is fetched anew. */
export function withCacheBuster(href: string, nowMs: number): string {
  const url = new URL(href);
  url.searchParams.set(cacheBusterParam, String(nowMs));
  return url.toString();
}
