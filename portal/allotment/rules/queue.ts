// The per-PAN check: strictly one request at a time, in the order the PANs came, reporting progress and every
// result as it arrives. A PAN whose answer is refused or fails goes to the retry list; the others go on. The
// run stops before its next step once `cancelled()` says so (the user picked another IPO or user).
import type { AllotmentIpo, FetchAnswer, PanEntry, Registrar } from '../model';
import { type AllotmentResult, resultsOfAnswer, sortResults } from './results';
import type { Progress } from './view';

export interface QueueHooks {
  fetch: (symbol: string, pan: string) => Promise<FetchAnswer>;
  label: (entry: PanEntry) => string;
  onProgress: (progress: Progress) => void;
  /** The results so far, in arrival order, and the registrar once known. */
  onResults: (results: AllotmentResult[], registrar: Registrar | undefined) => void;
  onFailure: (entry: PanEntry, error: unknown) => void;
  cancelled: () => boolean;
}

export interface QueueOutcome {
  /** Sorted. */
  results: AllotmentResult[];
  registrar: Registrar | undefined;
  failed: PanEntry[];
  checked: number;
}

export async function runPanQueue(
  ipo: Pick<AllotmentIpo, 'symbol' | 'displayName'>,
  entries: readonly PanEntry[],
  hooks: QueueHooks,
): Promise<QueueOutcome | undefined> {
  const results: AllotmentResult[] = [];
  const retrieved = new Set<string>();
  let registrar: Registrar | undefined;
  let done = 0;
  for (const entry of entries) {
    if (hooks.cancelled()) return undefined;
    hooks.onProgress({ done, total: entries.length, current: hooks.label(entry) });
    try {
      const answer = await hooks.fetch(ipo.symbol, entry.pan);
      if (hooks.cancelled()) return undefined;
      if (answer.success && answer.data) {
        retrieved.add(entry.pan.toUpperCase());
        registrar ??= answer.data.registrar;
        results.push(...resultsOfAnswer(answer.data.allotments, entry, ipo));
        hooks.onResults([...results], registrar);
      }
    } catch (error) {
      if (hooks.cancelled()) return undefined;
      hooks.onFailure(entry, error);
    }
    done += 1;
  }
  if (hooks.cancelled()) return undefined;
  hooks.onProgress({ done, total: entries.length, current: '' });
  return {
    results: sortResults(results),
    registrar,
    failed: entries.filter((e) => !retrieved.has(e.pan.toUpperCase())),
    checked: entries.length,
  };
}
