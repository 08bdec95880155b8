import { useEffect, useRef, useState } from 'react';
import { logger } from '../../api';
import './success.css';

const log = logger('');

type PlayerModule = typeof import('./player');

let playerLoad: Promise<PlayerModule> | undefined;

/** The light (SVG-only) Lottie player and the animation, fetched once and only when first shown. */
function loadPlayer(): Promise<PlayerModule> {
  playerLoad ??= import('./player').catch((error: unknown) => {
    playerLoad = undefined;
    throw error;
  });
  return playerLoad;
}

export function prefersReducedMotion(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
}

export interface SuccessAnimationProps {
  /** Pixels (default 96). */
  size?: number;
  /** Runs once: when the animation ends, at once under reduced motion, or when the player fails to load. */
  onComplete?: () => void;
  label?: string;
}

/** Plays `success-check` once; a static green tick stands in while loading, on failure and under reduced motion. */
export function SuccessAnimation({ size = 96, onComplete, label = 'Success' }: SuccessAnimationProps) {
  const box = useRef<HTMLDivElement>(null);
  const completed = useRef(false);
  const done = useRef(onComplete);
  const [playing, setPlaying] = useState(false);

  useEffect(() => {
    done.current = onComplete;
  });

  useEffect(() => {
    const finish = () => {
      if (completed.current) return;
      completed.current = true;
      done.current?.();
    };
    if (prefersReducedMotion()) {
      finish();
      return undefined;
    }
    let cancelled = false;
    let destroy: (() => void) | undefined;
    loadPlayer().then(
      (player) => {
        if (cancelled || !box.current) return;
        destroy = player.play(box.current, () => finish());
        setPlaying(true);
      },
      (error: unknown) => {
        log.warn('SuccessAnimation: lottie chunk failed to load, falling back to static icon', error);
        if (!cancelled) finish();
      },
    );
    return () => {
      cancelled = true;
      destroy?.();
    };
  }, []);

  return (
    <div className="v-success" role="img" aria-label={label} style={{ width: size, height: size }}>
      <div ref={box} className="v-success__player" />
      {playing ? null : <StaticTick size={Math.round(size * 0.7)} />}
    </div>
  );
}

function StaticTick({ size }: { size: number }) {
  return (
    <svg className="v-success__static" width={size} height={size} viewBox="0 0 120 120" aria-hidden="true">
      <circle cx="60" cy="60" r="60" fill="rgb(95, 182, 44)" />
      <path d="M28 64 50 86 94 32" fill="none" stroke="#fff" strokeWidth="14" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}
