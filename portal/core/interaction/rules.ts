// Document-wide rules on selecting, copying, dragging and printing. Page text is not selectable or copyable;
// what the user types stays theirs: inputs, text areas and editable text keep selection and copying, so a UPI
// id they typed or an error text they want to send to support can still be copied.
import type { PageId } from '../frame/pages';

/** The page whose form is made to be printed; the print shortcut works there. */
export const printPage: PageId = 'form-print';

/** Inputs, text areas, selects and editable text (or anything inside editable text). */
export function isEditableTarget(target: EventTarget | null): boolean {
  if (!target || typeof (target as Node).nodeType !== 'number') return false;
  const node = target as Node;
  const element = node.nodeType === 1 ? (node as Element) : node.parentElement;
  if (!element) return false;
  const tag = element.tagName;
  if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT') return true;
  if ((element as HTMLElement).isContentEditable) return true;
  // jsdom and detached nodes do not compute isContentEditable; the attribute says the same.
  const editable = element.closest('[contenteditable]');
  return !!editable && editable.getAttribute('contenteditable') !== 'false';
}

interface Keys {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey?: boolean;
}

const primary = (e: Keys) => e.ctrlKey || e.metaKey;

/** Ctrl+A or Cmd+A without Alt. */
export function isSelectAllShortcut(e: Keys): boolean {
  return primary(e) && !e.altKey && e.key.toLowerCase() === 'a';
}

/** Ctrl+P or Cmd+P (with or without Shift). */
export function isPrintShortcut(e: Keys): boolean {
  return primary(e) && !e.altKey && e.key.toLowerCase() === 'p';
}

export function printAllowedOn(page: string): boolean {
  return page === printPage;
}

/** Where copying goes through: the active element or the event's target is something the user edits. */
export function copyAllowed(target: EventTarget | null, active: Element | null): boolean {
  return isEditableTarget(active) || isEditableTarget(target);
}

export interface InteractionOptions {
  /** The page id on screen (the frame's state). */
  currentPage: () => string;
  win?: Window;
}

const selectAllWindowMs = 100;

/** Installs the rules; returns a function that removes them again. */
export function installInteractionRules({ currentPage, win = window }: InteractionOptions): () => void {
  const doc = win.document;
  let selectAllUntil = 0;

  const onKeyDown = (e: KeyboardEvent) => {
    if (isSelectAllShortcut(e)) {
      selectAllUntil = Date.now() + selectAllWindowMs;
      return;
    }
    if (isPrintShortcut(e) && !printAllowedOn(currentPage())) e.preventDefault();
  };
  const onSelectStart = (e: Event) => {
    if (Date.now() < selectAllUntil || isEditableTarget(e.target)) return;
    e.preventDefault();
  };
  const onCopy = (e: Event) => {
    if (!copyAllowed(e.target, doc.activeElement)) e.preventDefault();
  };
  const onDragStart = (e: DragEvent) => {
    if (e.defaultPrevented || isEditableTarget(e.target)) return;
    // Elements the portal made draggable on purpose handle their own drag.
    const element = e.target instanceof Element ? e.target : null;
    if (element?.closest('[draggable="true"]')) return;
    e.preventDefault();
  };
  // A drop zone (the accounts import) accepts its own drag and drop; anywhere else a dropped file must not
  // replace the portal, so the drop is refused.
  const onDragOver = (e: DragEvent) => {
    if (e.defaultPrevented) return;
    e.preventDefault();
    if (e.dataTransfer) e.dataTransfer.dropEffect = 'none';
  };
  const onDrop = (e: DragEvent) => {
    if (!e.defaultPrevented) e.preventDefault();
  };

  win.addEventListener('keydown', onKeyDown, true);
  doc.addEventListener('selectstart', onSelectStart);
  doc.addEventListener('copy', onCopy);
  doc.addEventListener('dragstart', onDragStart);
  doc.addEventListener('dragover', onDragOver);
  doc.addEventListener('drop', onDrop);
  return () => {
    win.removeEventListener('keydown', onKeyDown, true);
    doc.removeEventListener('selectstart', onSelectStart);
    doc.removeEventListener('copy', onCopy);
    doc.removeEventListener('dragstart', onDragStart);
    doc.removeEventListener('dragover', onDragOver);
    doc.removeEventListener('drop', onDrop);
  };
}
