import { useEffect, useState } from 'react';
import { prefersReducedMotion } from '../../core/widgets';
import { easeOutCubic } from './rules';

const COUNT_UP_MS = 800;

/** Counts from 0 up to `target` whenever it changes; shows the value at once under reduced motion. */
export function useCountUp(target: number | undefined): number | undefined {
  const animate = target !== undefined && !prefersReducedMotion() && typeof window.requestAnimationFrame === 'function';
  const [frameValue, setFrameValue] = useState<{ target: number | undefined; value: number }>();
  useEffect(() => {
    if (!animate || target === undefined) return undefined;
    let frame = 0;
    let start: number | undefined;
    const step = (time: number) => {
      start ??= time;
      const progress = (time - start) / COUNT_UP_MS;
      setFrameValue({ target, value: progress >= 1 ? target : target * easeOutCubic(progress) });
      if (progress < 1) frame = window.requestAnimationFrame(step);
    };
    frame = window.requestAnimationFrame(step);
    return () => window.cancelAnimationFrame(frame);
  }, [animate, target]);
  if (!animate) return target;
  return frameValue?.target === target ? frameValue.value : 0;
}
