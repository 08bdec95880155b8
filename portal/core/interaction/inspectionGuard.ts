// Keeps the developer tools and the context menu out of ordinary users' way. It only listens to keys and
// the context menu: no timers, no debugger traps, no window-size probing, so it costs nothing while the
// page runs and leaves the shell's remote debugging (what the tests drive the shell with) untouched.
import { isEditableTarget } from './rules';

interface Keys {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

/** F12, Ctrl+Shift+I/J/C/K, Cmd+Alt+I/J/C, and view source (Ctrl+U, Cmd+Alt+U). */
export function isInspectionShortcut(e: Keys): boolean {
  const key = e.key.toLowerCase();
  if (key === 'f12') return true;
  if (e.ctrlKey && e.shiftKey && ['i', 'j', 'c', 'k'].includes(key)) return true;
  if (e.metaKey && e.altKey && ['i', 'j', 'c', 'u'].includes(key)) return true;
  return e.ctrlKey && !e.shiftKey && !e.altKey && key === 'u';
}

/** Starts the guard; returns a function that stops it. */
export function startInspectionGuard(win: Window = window): () => void {
  const onKeyDown = (e: KeyboardEvent) => {
    if (!isInspectionShortcut(e)) return;
    e.preventDefault();
    e.stopPropagation();
  };
  // The menu stays available in the fields the user types in, for paste and copy of their own text.
  const onContextMenu = (e: MouseEvent) => {
    if (!isEditableTarget(e.target)) e.preventDefault();
  };
  win.addEventListener('keydown', onKeyDown, true);
  win.document.addEventListener('contextmenu', onContextMenu);
  return () => {
    win.removeEventListener('keydown', onKeyDown, true);
    win.document.removeEventListener('contextmenu', onContextMenu);
  };
}
