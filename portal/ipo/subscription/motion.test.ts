import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useCountUp } from './motion';

function motionPreference(reduce: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: reduce && query.includes('reduce'), media: query }));
}

/** Animation frames driven by hand: each call runs the pending callbacks at the given time. */
function manualFrames() {
  let pending: FrameRequestCallback[] = [];
  vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => {
    pending.push(cb);
    return pending.length;
  });
  vi.stubGlobal('cancelAnimationFrame', () => undefined);
  return (time: number) =>
    act(() => {
      const run = pending;
      pending = [];
      run.forEach((cb) => cb(time));
    });
}

afterEach(() => vi.unstubAllGlobals());

describe('counting multiples', () => {
  it('counts from 0 to the value over 800 ms with an ease-out, and again when the value changes', () => {
    motionPreference(false);
    const frame = manualFrames();
    const { result, rerender } = renderHook(({ value }) => useCountUp(value), { initialProps: { value: 10 } });
    expect(result.current).toBe(0);
    frame(1000);
    expect(result.current).toBe(0);
    frame(1400);
    expect(result.current).toBeCloseTo(8.75);
    frame(1800);
    expect(result.current).toBe(10);
    rerender({ value: 20 });
    expect(result.current).toBe(0);
    frame(5000);
    frame(6000);
    expect(result.current).toBe(20);
  });

  it.each([
    ['reduced motion', true, 12.5, 12.5],
    ['a missing value', false, undefined, undefined],
  ])('shows the value at once with %s', (_name, reduce, value, shown) => {
    motionPreference(reduce);
    const { result } = renderHook(() => useCountUp(value));
    expect(result.current).toBe(shown);
  });
});
