// The card motions: counting numbers up on first display and tilting toward the pointer. Both write to
// the DOM directly (no React render per frame) and are skipped when the user prefers reduced motion.
import { useEffect, useRef, type RefObject } from 'react';

// One query object per media feature for the whole page; `matches` is read live, so a change of the
// user's setting still counts from the next card on.
const queries = new Map<string, MediaQueryList | null>();

function matches(query: string): boolean {
  let list = queries.get(query);
  if (list === undefined) {
    list = typeof window.matchMedia === 'function' ? window.matchMedia(query) : null;
    queries.set(query, list);
  }
  return list?.matches ?? false;
}

export const prefersReducedMotion = (): boolean => matches('(prefers-reduced-motion: reduce)');

const finePointer = (): boolean => matches('(pointer: fine) and (hover: hover)');

const FIRST_NUMBER = /-?\d[\d,]*(?:\.(\d+))?/;
const COUNT_UP_MS = 700;

/** The frames of a count-up: the text with its first number at `fraction` (0..1, eased) of its value. */
export function countUpFrame(text: string, t: number): string {
  const m = FIRST_NUMBER.exec(text);
  if (!m) return text;
  const target = Number(m[0].replace(/,/g, ''));
  if (!Number.isFinite(target)) return text;
  const eased = 1 - (1 - Math.min(1, Math.max(0, t))) ** 3;
  const decimals = m[1]?.length ?? 0;
  const grouped = m[0].includes(',');
  const value = target * eased;
  const shown = grouped
    ? value.toLocaleString('en-IN', { minimumFractionDigits: decimals, maximumFractionDigits: decimals })
    : value.toFixed(decimals);
  return text.slice(0, m.index) + shown + text.slice(m.index + m[0].length);
}

/**
 * Counts the first number of `text` up from 0 inside the element, once, when it is first shown. The
 * element's own text node is changed in place, so React keeps owning it.
 */
export function useCountUp(text: string): RefObject<HTMLSpanElement | null> {
  const ref = useRef<HTMLSpanElement>(null);
  const played = useRef(false);
  useEffect(() => {
    const node = ref.current?.firstChild;
    if (!node || node.nodeType !== Node.TEXT_NODE || played.current) return;
    if (prefersReducedMotion() || !FIRST_NUMBER.test(text)) {
      played.current = true;
      return;
    }
    const started = performance.now();
    let frame = 0;
    const step = (time: number) => {
      const t = (time - started) / COUNT_UP_MS;
      node.nodeValue = t >= 1 ? text : countUpFrame(text, t);
      if (t < 1) frame = requestAnimationFrame(step);
      else played.current = true;
    };
    node.nodeValue = countUpFrame(text, 0);
    frame = requestAnimationFrame(step);
    // An interrupted count-up restarts with the next run, which writes the node again.
    return () => cancelAnimationFrame(frame);
  }, [text]);
  return ref;
}

const MAX_TILT_DEG = 5;

/** Tilts the element toward the pointer on devices with a fine, hovering pointer. */
export function useTilt<T extends HTMLElement>(): RefObject<T | null> {
  const ref = useRef<T>(null);
  useEffect(() => {
    const el = ref.current;
    if (!el || prefersReducedMotion() || !finePointer()) return;
    const move = (event: PointerEvent) => {
      const box = el.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) return;
      const x = (event.clientX - box.left) / box.width - 0.5;
      const y = (event.clientY - box.top) / box.height - 0.5;
      el.style.transform = `perspective(900px) rotateX(${(-y * 2 * MAX_TILT_DEG).toFixed(2)}deg) rotateY(${(x * 2 * MAX_TILT_DEG).toFixed(2)}deg) translateY(-4px)`;
    };
    const leave = () => {
      el.style.transform = '';
    };
    el.addEventListener('pointermove', move);
    el.addEventListener('pointerleave', leave);
    return () => {
      el.removeEventListener('pointermove', move);
      el.removeEventListener('pointerleave', leave);
      el.style.transform = '';
    };
  }, []);
  return ref;
}
