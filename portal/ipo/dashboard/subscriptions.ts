// Subscription multiples for the cards and rows on screen. The list answers carry none, so each IPO's
// subscription is read on its own, only once its card or row is shown, a few at a time, and read again
// after each reload of the lists. Failures leave the figure out; they never hold up the list.
import { useEffect, useRef, useState, useSyncExternalStore, type RefObject } from 'react';
import { api, logger } from '../../core/api';
import '../subscription/api';

export interface Multiples {
  total: number | undefined;
  retail: number | undefined;
}

interface Entry {
  multiples: Multiples | undefined;
  generation: number;
  loading: boolean;
}

const log = logger('IPODashboard');
const MAX_PARALLEL = 3;
const entries = new Map<string, Entry>();
const queue: Array<[string, number]> = [];
const listeners = new Set<() => void>();
let running = 0;
let generation = 0;

const notify = (): void => listeners.forEach((listener) => listener());

function pump(): void {
  while (running < MAX_PARALLEL && queue.length > 0) {
    const [id, gen] = queue.shift() as [string, number];
    running += 1;
    api.ipo
      .getSubscription(id)
      .then((subscription) => {
        const summary = subscription?.summary;
        entries.set(id, {
          multiples: summary ? { total: summary.totalTimes, retail: summary.retailTimes } : undefined,
          generation: gen,
          loading: false,
        });
      })
      .catch((e: unknown) => {
        log.warn('Subscription figures unavailable for', id, e);
        const was = entries.get(id);
        entries.set(id, { multiples: was?.multiples, generation: gen, loading: false });
      })
      .finally(() => {
        running -= 1;
        notify();
        pump();
      });
  }
}

/** Asks for an IPO's multiples unless this generation's are there or on their way. */
export function requestMultiples(id: string): void {
  const entry = entries.get(id);
  if (entry && (entry.loading || entry.generation >= generation)) return;
  entries.set(id, { multiples: entry?.multiples, generation: entry?.generation ?? -1, loading: true });
  queue.push([id, generation]);
  pump();
}

/** After the lists were read again: figures are kept on screen and read again when next shown. */
export function newGeneration(): void {
  generation += 1;
  notify();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Forgets everything (tests). */
export function resetMultiples(): void {
  entries.clear();
  queue.length = 0;
  generation = 0;
}

/** True once the element has come near the screen (at once where the engine cannot tell). */
function useShown(ref: RefObject<Element | null>): boolean {
  const [shown, setShown] = useState(typeof IntersectionObserver === 'undefined');
  useEffect(() => {
    const el = ref.current;
    if (shown || !el) return;
    const observer = new IntersectionObserver(
      (seen) => {
        if (seen.some((e) => e.isIntersecting)) {
          setShown(true);
          observer.disconnect();
        }
      },
      { rootMargin: '200px' },
    );
    observer.observe(el);
    return () => observer.disconnect();
  }, [ref, shown]);
  return shown;
}

/**
 * The multiples of an IPO whose card or row is `ref`, when it is open or closed (an upcoming IPO has none);
 * undefined until known.
 */
export function useMultiples<T extends Element>(id: string | undefined, wanted: boolean): [RefObject<T | null>, Multiples | undefined] {
  const ref = useRef<T>(null);
  const shown = useShown(ref);
  const gen = useSyncExternalStore(subscribe, () => generation);
  useEffect(() => {
    if (wanted && shown && id !== undefined) requestMultiples(id);
  }, [wanted, shown, id, gen]);
  const multiples = useSyncExternalStore(subscribe, () => (id === undefined ? undefined : entries.get(id)?.multiples));
  return [ref, wanted ? multiples : undefined];
}
