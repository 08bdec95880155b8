// A result line that clears itself after a while, unless it is meant to stay.
import { useCallback, useEffect, useState } from 'react';
import type { Outcome } from '../rules';

export const outcomeShownMs = 5000;

export function useTimedOutcome() {
  const [outcome, setOutcome] = useState<(Outcome & { sticky: boolean }) | null>(null);
  useEffect(() => {
    if (!outcome || outcome.sticky) return undefined;
    const timer = window.setTimeout(() => setOutcome(null), outcomeShownMs);
    return () => window.clearTimeout(timer);
  }, [outcome]);
  const show = useCallback((next: Outcome, sticky = false) => setOutcome({ ...next, sticky }), []);
  const clear = useCallback(() => setOutcome(null), []);
  return { outcome, show, clear };
}
