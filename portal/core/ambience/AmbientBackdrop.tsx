// The sidebar's backdrop: a tint in the colour of the hour in India and one quiet motif. It sits behind the
// sidebar's content and takes no pointer input. Nothing moves for long: each motif plays its cycle once
// (the stars twice) and rests, and under reduced motion only the tint shows.
import { type CSSProperties, useEffect, useState } from 'react';
import { timeSyncedEvent } from '../frame/pages';
import { type AmbientBucket, bucketAccents, bucketAt, countVisit, motifOf, networkOffsetMs } from './buckets';
import './ambience.css';

const recheckMs = 5 * 60 * 1000;

interface Orb {
  left: number;
  top: number;
  size: number;
  delay: number;
  duration: number;
}

interface Star {
  left: number;
  top: number;
  delay: number;
  duration: number;
}

const between = (low: number, high: number, random: () => number) => low + (high - low) * random();

export function drawOrbs(random: () => number = Math.random): Orb[] {
  return Array.from({ length: 6 }, () => {
    const duration = between(20, 34, random);
    // The start offset is a point inside the cycle, so the orb is somewhere along its path when it first shows.
    const offset = between(0, 25, random) % duration;
    return { left: between(0, 100, random), top: between(0, 100, random), size: between(40, 110, random), delay: -offset, duration };
  });
}

export function drawStars(random: () => number = Math.random): Star[] {
  return Array.from({ length: 9 }, () => ({
    left: between(0, 100, random),
    top: between(0, 100, random),
    delay: between(0, 8, random),
    duration: between(3, 7, random),
  }));
}

function useBucket(): AmbientBucket {
  const [bucket, setBucket] = useState<AmbientBucket>(() => bucketAt(Date.now(), networkOffsetMs()));
  useEffect(() => {
    const update = () => setBucket(bucketAt(Date.now(), networkOffsetMs()));
    const timer = window.setInterval(update, recheckMs);
    window.addEventListener(timeSyncedEvent, update);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener(timeSyncedEvent, update);
    };
  }, []);
  return bucket;
}

function useDocumentHidden(): boolean {
  const [hidden, setHidden] = useState(() => typeof document !== 'undefined' && document.hidden);
  useEffect(() => {
    const update = () => setHidden(document.hidden);
    document.addEventListener('visibilitychange', update);
    return () => document.removeEventListener('visibilitychange', update);
  }, []);
  return hidden;
}

const pct = (n: number) => `${n.toFixed(2)}%`;
const sec = (n: number) => `${n.toFixed(2)}s`;

export function AmbientBackdrop() {
  const bucket = useBucket();
  const hidden = useDocumentHidden();
  const [motifIndex] = useState(() => countVisit());
  const [orbs] = useState(() => drawOrbs());
  const [stars] = useState(() => drawStars());
  const motif = motifOf(motifIndex, bucket);
  const style = { color: bucketAccents[bucket] } as CSSProperties;

  return (
    <div
      className={`v-ambient${hidden ? ' v-ambient--paused' : ''}`}
      style={style}
      aria-hidden="true"
      data-bucket={bucket}
      data-motif={motif}
    >
      <div className="v-ambient__tint" />
      {motif === 'aurora' && <div className="v-ambient__aurora v-ambient__motion" />}
      {motif === 'drift' &&
        orbs.map((orb, i) => (
          <span
            key={i}
            className="v-ambient__orb v-ambient__motion"
            style={{
              left: pct(orb.left),
              top: pct(orb.top),
              width: orb.size,
              height: orb.size,
              animationDelay: sec(orb.delay),
              animationDuration: sec(orb.duration),
            }}
          />
        ))}
      {motif === 'stars' &&
        stars.map((star, i) => (
          <span
            key={i}
            className="v-ambient__star v-ambient__motion"
            style={{ left: pct(star.left), top: pct(star.top), animationDelay: sec(star.delay), animationDuration: sec(star.duration) }}
          />
        ))}
    </div>
  );
}
