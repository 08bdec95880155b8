// Keeping bid objects that did not change across polls, so unchanged cards are not drawn again.
import type { Bid } from '../model';

function sameBid(a: Bid, b: Bid): boolean {
  for (const key of Object.keys(a) as (keyof Bid)[]) if (a[key] !== b[key]) return false;
  return true;
}

/** `next` with every bid equal to one of `previous` replaced by that object; `previous` itself when nothing changed. */
export function reuseUnchanged(previous: readonly Bid[], next: Bid[]): Bid[] {
  const before = new Map(previous.map((b) => [b.id, b]));
  let changed = previous.length !== next.length;
  const out = next.map((bid, i) => {
    const old = before.get(bid.id);
    if (old && sameBid(old, bid)) {
      if (previous[i] !== old) changed = true;
      return old;
    }
    changed = true;
    return bid;
  });
  return changed ? out : (previous as Bid[]);
}
