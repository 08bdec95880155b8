// The bank and branch of an IFSC from the IFSC directory (the local service's stand-in by default). A lookup
// starts 400 ms after the eleventh character; a newer value or leaving the page cancels it.
import { useEffect, useRef, useState } from 'react';
import { text } from '../../core/api';
import { settings } from '../../core/config';

export const ifscErrorText = 'Invalid IFSC code or unable to fetch details';
export const ifscDelayMs = 400;

export interface IfscAnswer {
  bank: string;
  branch: string;
}

/** BANK, and BRANCH " - " CITY (or whichever is present). */
export function readIfscAnswer(answer: unknown): IfscAnswer {
  const bank = text(answer, 'BANK') ?? '';
  const branch = text(answer, 'BRANCH') ?? '';
  const city = text(answer, 'CITY') ?? '';
  return { bank, branch: branch && city ? `${branch} - ${city}` : branch || city };
}

export async function lookupIfsc(ifsc: string, signal: AbortSignal, base: string = settings.ifscDirectory): Promise<IfscAnswer> {
  const response = await fetch(`${base}/${encodeURIComponent(ifsc)}`, { signal, headers: { Accept: 'application/json' } });
  if (!response.ok) throw new Error(`IFSC lookup failed: ${String(response.status)}`);
  return readIfscAnswer(await response.json());
}

export interface IfscState {
  looking: boolean;
  error: string;
  branch: string;
}

/**
 * Follows `ifsc`: 11 characters start a lookup whose bank name goes to `setBankName`; any other length clears
 * what an earlier lookup filled in. The value a page opens with is looked up too (the edit page's stored code).
 */
export function useIfscLookup(ifsc: string, setBankName: (name: string) => void): IfscState {
  const [state, setState] = useState<IfscState>({ looking: false, error: '', branch: '' });
  const setName = useRef(setBankName);
  useEffect(() => {
    setName.current = setBankName;
  });

  useEffect(() => {
    if (ifsc.length !== 11) {
      setState((s) => {
        if (!s.branch && !s.looking && !s.error) return s;
        // What a lookup filled in goes with the code it was looked up for.
        if (s.branch) setName.current('');
        return { looking: false, error: '', branch: '' };
      });
      return undefined;
    }
    const controller = new AbortController();
    const timer = setTimeout(() => {
      setState({ looking: true, error: '', branch: '' });
      lookupIfsc(ifsc, controller.signal).then(
        (answer) => {
          setName.current(answer.bank);
          setState({ looking: false, error: '', branch: answer.branch });
        },
        () => {
          if (controller.signal.aborted) return;
          setName.current('');
          setState({ looking: false, error: ifscErrorText, branch: '' });
        },
      );
    }, ifscDelayMs);
    return () => {
      clearTimeout(timer);
      controller.abort();
    };
  }, [ifsc]);
  return state;
}
