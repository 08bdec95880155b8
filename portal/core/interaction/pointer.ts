// The decorative pointer: a dot and a ring that follow the mouse on desktop screens. The system pointer stays;
// this only decorates it. The desktop shell's page patch answers the fine-pointer query with "no", so the
// pointer never starts there.
import './pointer.css';

export const pointerQuery = '(pointer: fine) and (hover: hover)';

const interactiveSelector =
  'a[href], button, [role="button"], input[type="checkbox"], input[type="radio"], .v-sidebar__entry, [data-cursor-interactive]';
const textEntrySelector = 'input, textarea, select, [contenteditable]:not([contenteditable="false"])';

export type PointerLook = 'hidden' | 'interactive' | 'plain';

/** How the pair looks over an element: hidden over text entry, grown over things one clicks. */
export function pointerLookOver(target: Element | null): PointerLook {
  if (!target) return 'plain';
  const interactive = target.closest(interactiveSelector);
  if (interactive) return 'interactive';
  if (target.closest(textEntrySelector)) return 'hidden';
  return 'plain';
}

function matches(win: Window, query: string): boolean {
  return typeof win.matchMedia === 'function' && win.matchMedia(query).matches;
}

/** Starts the pointer when the device has a fine, hovering pointer and motion is welcome; returns a stop function. */
export function startDecorativePointer(win: Window = window): (() => void) | null {
  if (!matches(win, pointerQuery) || matches(win, '(prefers-reduced-motion: reduce)')) return null;
  const doc = win.document;
  const root = doc.createElement('div');
  root.className = 'custom-cursor';
  root.setAttribute('aria-hidden', 'true');
  const dot = doc.createElement('div');
  dot.className = 'custom-cursor__dot';
  const ring = doc.createElement('div');
  ring.className = 'custom-cursor__ring';
  root.append(ring, dot);
  doc.body.appendChild(root);

  const onMove = (e: MouseEvent) => {
    const at = `translate3d(${String(e.clientX)}px, ${String(e.clientY)}px, 0)`;
    dot.style.transform = at;
    ring.style.transform = at;
    const look = pointerLookOver(e.target instanceof Element ? e.target : null);
    root.classList.add('custom-cursor--shown');
    root.classList.toggle('custom-cursor--hover', look === 'interactive');
    root.classList.toggle('custom-cursor--hidden', look === 'hidden');
  };
  const onLeave = () => root.classList.remove('custom-cursor--shown');
  win.addEventListener('mousemove', onMove, { passive: true });
  doc.documentElement.addEventListener('mouseleave', onLeave);
  return () => {
    win.removeEventListener('mousemove', onMove);
    doc.documentElement.removeEventListener('mouseleave', onLeave);
    root.remove();
  };
}
