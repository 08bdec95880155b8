// The bulk-create request built from the valid rows of an import.
import type { BulkCreateBody, BulkCreateItem, BulkCreateResult } from '../api';
import type { ImportRow } from './classify';

/** The service takes at most this many items per request; larger imports go in several requests. */
export const bulkChunkSize = 2000;

/** "req_" + the time in milliseconds + "_" + five random base-36 characters. */
export function clientRequestId(now: number = Date.now(), random: () => number = Math.random): string {
  let tail = '';
  for (let i = 0; i < 5; i++) tail += Math.floor(random() * 36).toString(36);
  return `req_${String(now)}_${tail}`;
}

/**
 * One item per row. No item asks to be a default: the service makes the first account of each PAN its owner's
 * default, knowing every account the owner keeps (a row cannot displace the default the owner chose).
 */
export function bulkItems(rows: readonly ImportRow[]): BulkCreateItem[] {
  return rows.map((row) => {
    return {
      fullName: row.userName,
      depositoryType: row.type,
      paN_Base64: row.pan,
      dpId_Base64: row.type === 'NSDL' ? row.dp : '',
      clientId_Base64: row.clientId,
      upI_Base64: row.upi,
      bankName: row.bankName,
      bankIFSC: row.bankIFSC,
      bankAccountNumber: row.bankAccountNumber,
      nickname: row.nickname.replace(/'/g, '\u2019'),
    };
  });
}

export function bulkBodies(items: readonly BulkCreateItem[], userId: string | undefined, makeId: () => string = clientRequestId): BulkCreateBody[] {
  const bodies: BulkCreateBody[] = [];
  for (let start = 0; start < items.length; start += bulkChunkSize) {
    const body: BulkCreateBody = { items: items.slice(start, start + bulkChunkSize), source: 'web_bulk_import', clientRequestId: makeId() };
    if (userId) body.userId = userId;
    bodies.push(body);
  }
  return bodies;
}

export interface ImportCounts {
  created: number;
  skipped: number;
  failed: number;
}

/** The counts the service reported, summed over the requests; a count it left out is taken as unknown (0). */
export function sumCounts(results: readonly BulkCreateResult[]): ImportCounts {
  return results.reduce<ImportCounts>(
    (sum, r) => ({ created: sum.created + (r.created ?? 0), skipped: sum.skipped + (r.skipped ?? 0), failed: sum.failed + r.failed.length }),
    { created: 0, skipped: 0, failed: 0 },
  );
}

/** The toast after an import, from the service's counts: "Successfully Imported 3 Accounts (1 skipped as duplicate, 1 failed)". */
export function importToast(counts: ImportCounts): { kind: 'success' | 'warning' | 'error'; text: string } {
  const parts: string[] = [];
  if (counts.skipped) parts.push(`${String(counts.skipped)} skipped as duplicate${counts.skipped === 1 ? '' : 's'}`);
  if (counts.failed) parts.push(`${String(counts.failed)} failed`);
  const head =
    counts.created === 0
      ? 'No accounts were imported'
      : `Successfully Imported ${String(counts.created)} Account${counts.created === 1 ? '' : 's'}`;
  const text = parts.length ? `${head} (${parts.join(', ')})` : head;
  const kind = counts.created === 0 ? 'error' : parts.length ? 'warning' : 'success';
  return { kind, text };
}
