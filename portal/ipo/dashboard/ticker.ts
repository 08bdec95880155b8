// One shared 1-second market clock for every countdown on screen. Components read it through
// `useCountdown`, whose snapshot only changes for IPOs on their last day, so a tick re-renders those
// few cards and nothing else.
import { useCallback, useSyncExternalStore } from 'react';
import { closingCountdownMs, marketNow, type Board } from '../rules';

const listeners = new Set<() => void>();
let now = marketNow();
let timer: ReturnType<typeof setInterval> | undefined;

function tick(): void {
  now = marketNow();
  listeners.forEach((listener) => listener());
}

export function subscribeTick(listener: () => void): () => void {
  if (listeners.size === 0) {
    now = marketNow();
    timer = setInterval(tick, 1000);
  }
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
    if (listeners.size === 0 && timer !== undefined) {
      clearInterval(timer);
      timer = undefined;
    }
  };
}

export const tickNow = (): number => now;

export interface CountdownSubject {
  status: string;
  biddingEndDate?: unknown;
  type: Board;
  dailyEndTime?: unknown;
}

/** Milliseconds left before an OPEN IPO closes today; undefined when it does not close today. */
export function useCountdown(card: CountdownSubject): number | undefined {
  const open = card.status === 'OPEN';
  const { biddingEndDate, type, dailyEndTime } = card;
  const snapshot = useCallback(
    () => (open ? closingCountdownMs({ biddingEndDate, board: type, dailyEndTime }, now) : undefined),
    [open, biddingEndDate, type, dailyEndTime],
  );
  const subscribe = useCallback((listener: () => void) => (open ? subscribeTick(listener) : () => undefined), [open]);
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}
