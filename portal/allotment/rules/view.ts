// What part of the results the page shows: tab, search, page and selection, and the progress of a running check.
import { type AllotmentResult, isAllotted } from './results';

export type ResultTab = 'all' | 'allotted' | 'notAllotted';
export const pageSize = 25;

export const tabLabels: Record<ResultTab, string> = { all: 'All', allotted: 'Allotted', notAllotted: 'Not Allotted' };

export function tabCounts(results: readonly AllotmentResult[]): Record<ResultTab, number> {
  let allotted = 0;
  for (const r of results) if (isAllotted(r)) allotted += 1;
  return { all: results.length, allotted, notAllotted: results.length - allotted };
}

function matchesSearch(r: AllotmentResult, needle: string): boolean {
  if (!needle) return true;
  return [r.userName, r.panNumber, r.applicationNumber, r.dematId].some((v) => v.toLowerCase().includes(needle));
}

/** The results of a tab that match the search text (name, PAN, application number or demat id). */
export function visibleResults(results: readonly AllotmentResult[], tab: ResultTab, search: string): AllotmentResult[] {
  const needle = search.trim().toLowerCase();
  return results.filter((r) => (tab === 'all' || (tab === 'allotted') === isAllotted(r)) && matchesSearch(r, needle));
}

export interface PageSlice<T> {
  items: T[];
  page: number;
  pages: number;
  /** 1-based numbers of the first and last row shown; 0 and 0 for none. */
  first: number;
  last: number;
  total: number;
}

/** One page of rows; a page past the end shows the last page. */
export function pageOf<T>(rows: readonly T[], page: number, size = pageSize): PageSlice<T> {
  const total = rows.length;
  const pages = Math.max(1, Math.ceil(total / size));
  const p = Math.min(Math.max(1, page), pages);
  const start = (p - 1) * size;
  const items = rows.slice(start, start + size);
  return { items, page: p, pages, first: items.length ? start + 1 : 0, last: start + items.length, total };
}

/** "Showing 1–25 of 40 records". */
export function rangeText(slice: Pick<PageSlice<unknown>, 'first' | 'last' | 'total'>): string {
  return `Showing ${String(slice.first)}–${String(slice.last)} of ${String(slice.total)} records`;
}

/**
 * Select all acts on every row of the tab and search (not only the page): it adds them all, or, when all are
 * selected already, takes them all out.
 */
export function toggleAll(selected: ReadonlySet<string>, visible: readonly Pick<AllotmentResult, 'id'>[]): Set<string> {
  const next = new Set(selected);
  const all = visible.length > 0 && visible.every((r) => selected.has(r.id));
  for (const r of visible) {
    if (all) next.delete(r.id);
    else next.add(r.id);
  }
  return next;
}

export function allSelected(selected: ReadonlySet<string>, visible: readonly Pick<AllotmentResult, 'id'>[]): boolean {
  return visible.length > 0 && visible.every((r) => selected.has(r.id));
}

export interface Progress {
  done: number;
  total: number;
  /** The label of the entry being checked. */
  current: string;
}

/** "Checking PAN 2 of 5 (Mom (ABCDE1234F))..." */
export function progressText(p: Progress): string {
  const position = Math.min(p.done + 1, p.total);
  return `Checking PAN ${String(position)} of ${String(p.total)} (${p.current})...`;
}

/** The share done, as a whole percent. */
export function progressPercent(p: Pick<Progress, 'done' | 'total'>): number {
  if (p.total <= 0) return 0;
  return Math.round((Math.min(p.done, p.total) / p.total) * 100);
}

/** The result cache key of an IPO and a user (null: all users). */
export function cacheKey(symbol: string, user: string | null): string {
  return `${symbol}_${user ?? 'all'}`;
}

/** "Allotment_" + the IPO's name with every other character than letters and digits as "_" + "_" + UTC date. */
export function exportFileName(ipoDisplayName: string, now: Date = new Date()): string {
  return `Allotment_${ipoDisplayName.replace(/[^A-Za-z0-9]/g, '_')}_${now.toISOString().slice(0, 10)}.xlsx`;
}
