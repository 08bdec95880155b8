// A short burst over the results when shares were allotted: a soft glow and eight shards flying out. It removes
// itself after two seconds and never plays under reduced motion.
import { type CSSProperties, useEffect, useState } from 'react';
import { prefersReducedMotion } from '../../core/widgets';

export interface Shard {
  angle: number;
  delay: number;
  duration: number;
}

/** Eight directions 45° apart, each turned by up to ±10°, starting within 0.15 s and lasting 1.1 to 1.5 s. */
export function shards(random: () => number = Math.random): Shard[] {
  return Array.from({ length: 8 }, (_, i) => ({
    angle: i * 45 + (random() * 20 - 10),
    delay: random() * 0.15,
    duration: 1.1 + random() * 0.4,
  }));
}

export const celebrationMs = 2000;

/** `play` changes (a new number) each time a celebration should start. */
export function Celebration({ play }: { play: number }) {
  const [shown, setShown] = useState<{ play: number; shards: Shard[] } | null>(null);
  useEffect(() => {
    if (play === 0 || prefersReducedMotion()) return undefined;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the burst starts on the parent's signal
    setShown({ play, shards: shards() });
    const timer = setTimeout(() => setShown(null), celebrationMs);
    return () => clearTimeout(timer);
  }, [play]);
  if (!shown) return null;
  return (
    <div className="allot-celebration" aria-hidden="true" data-testid="celebration">
      <span className="allot-celebration__glow" />
      {shown.shards.map((s, i) => (
        <span
          key={`${String(shown.play)}-${String(i)}`}
          className="allot-celebration__shard"
          style={{ '--angle': `${s.angle.toFixed(1)}deg`, animationDelay: `${s.delay.toFixed(2)}s`, animationDuration: `${s.duration.toFixed(2)}s` } as CSSProperties}
        />
      ))}
    </div>
  );
}
