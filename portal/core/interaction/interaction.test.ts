import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { isInspectionShortcut, startInspectionGuard } from './inspectionGuard';
import { pointerLookOver, startDecorativePointer } from './pointer';
import { installInteractionRules, isPrintShortcut } from './rules';

function fire(target: EventTarget, event: Event): boolean {
  target.dispatchEvent(event);
  return event.defaultPrevented;
}

const key = (init: KeyboardEventInit) => new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
const plain = (type: string) => new Event(type, { bubbles: true, cancelable: true });

let page = 'dashboard';
let uninstall: (() => void)[] = [];

beforeEach(() => {
  document.body.innerHTML = `
    <p id="text">Allotment out on 12 Aug</p>
    <input id="upi" value="rohan@okaxis" />
    <textarea id="note">Failed to save</textarea>
    <div id="editor" contenteditable="true"><span id="inside">typed</span></div>
    <div id="zone"></div>`;
  page = 'dashboard';
  uninstall = [installInteractionRules({ currentPage: () => page }), startInspectionGuard()];
});

afterEach(() => {
  uninstall.forEach((stop) => stop());
  vi.useRealTimers();
});

const el = (id: string) => document.getElementById(id) as HTMLElement;

describe('copying', () => {
  it.each([
    ['page text', 'text', true],
    ['an input', 'upi', false],
    ['a text area', 'note', false],
    ['editable text', 'inside', false],
  ])('copy from %s is cancelled: %s', (_where, id, cancelled) => {
    expect(fire(el(id), plain('copy'))).toBe(cancelled);
  });

  it('lets the focused input copy even when the event comes from the document', () => {
    el('upi').focus();
    expect(fire(document, plain('copy'))).toBe(false);
  });
});

describe('selection', () => {
  it('blocks selecting page text but not text in fields', () => {
    expect(fire(el('text'), plain('selectstart'))).toBe(true);
    expect(fire(el('upi'), plain('selectstart'))).toBe(false);
  });

  it('allows selection for 100 ms after Ctrl+A or Cmd+A, not after Ctrl+Alt+A', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(1_000_000);
    fire(window, key({ key: 'a', ctrlKey: true, altKey: true }));
    expect(fire(el('text'), plain('selectstart'))).toBe(true);
    fire(window, key({ key: 'a', metaKey: true }));
    vi.setSystemTime(1_000_099);
    expect(fire(el('text'), plain('selectstart'))).toBe(false);
    vi.setSystemTime(1_000_100);
    expect(fire(el('text'), plain('selectstart'))).toBe(true);
  });
});

describe('print shortcut', () => {
  it.each([
    ['dashboard', { key: 'p', ctrlKey: true }, true],
    ['bids', { key: 'P', metaKey: true, shiftKey: true }, true],
    ['form-print', { key: 'p', ctrlKey: true }, false],
    ['form-print', { key: 'p', metaKey: true }, false],
    ['dashboard', { key: 'p' }, false],
  ])('on %s, %j is blocked: %s', (current, init, blocked) => {
    page = current;
    expect(fire(window, key(init))).toBe(blocked);
  });

  it('knows Ctrl+P from Ctrl+Alt+P', () => {
    expect(isPrintShortcut({ key: 'p', ctrlKey: true, metaKey: false, altKey: true })).toBe(false);
  });
});

describe('dragging and dropping', () => {
  const drag = (type: string) => new Event(type, { bubbles: true, cancelable: true }) as DragEvent;

  it('refuses drops outside drop zones and leaves a drop zone its own drop', () => {
    const accepted: string[] = [];
    el('zone').addEventListener('dragover', (e) => e.preventDefault());
    el('zone').addEventListener('drop', (e) => {
      e.preventDefault();
      accepted.push('drop');
    });
    expect(fire(el('text'), drag('dragover'))).toBe(true);
    expect(fire(el('text'), drag('drop'))).toBe(true);
    fire(el('zone'), drag('drop'));
    expect(accepted).toEqual(['drop']);
  });

  it('cancels dragging page content but not elements made draggable on purpose', () => {
    el('zone').setAttribute('draggable', 'true');
    expect(fire(el('text'), drag('dragstart'))).toBe(true);
    expect(fire(el('zone'), drag('dragstart'))).toBe(false);
  });
});

describe('inspection guard', () => {
  it.each([
    [{ key: 'F12' }, true],
    [{ key: 'I', ctrlKey: true, shiftKey: true }, true],
    [{ key: 'j', ctrlKey: true, shiftKey: true }, true],
    [{ key: 'c', metaKey: true, altKey: true }, true],
    [{ key: 'u', ctrlKey: true }, true],
    [{ key: 'c', ctrlKey: true }, false],
    [{ key: 'i', ctrlKey: true }, false],
  ])('%j is an inspection shortcut: %s', (init, expected) => {
    const e = { ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...init };
    expect(isInspectionShortcut(e)).toBe(expected);
    expect(fire(window, key(init))).toBe(expected);
  });

  it('keeps the context menu in fields and nowhere else', () => {
    expect(fire(el('text'), new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))).toBe(true);
    expect(fire(el('upi'), new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))).toBe(false);
  });

  it('runs no timers at all: starting it and using the page schedules nothing', () => {
    const timeout = vi.spyOn(window, 'setTimeout');
    const interval = vi.spyOn(window, 'setInterval');
    const frame = vi.spyOn(window, 'requestAnimationFrame');
    const stop = startInspectionGuard();
    fire(window, key({ key: 'F12' }));
    fire(el('text'), new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
    stop();
    expect(timeout).not.toHaveBeenCalled();
    expect(interval).not.toHaveBeenCalled();
    expect(frame).not.toHaveBeenCalled();
  });
});

describe('decorative pointer', () => {
  it.each([
    ['<button id="t">Save</button>', 'interactive'],
    ['<a id="t" href="/x">x</a>', 'interactive'],
    ['<label><input id="t" type="checkbox" /></label>', 'interactive'],
    ['<div data-cursor-interactive><span id="t">card</span></div>', 'interactive'],
    ['<input id="t" type="text" />', 'hidden'],
    ['<select id="t"></select>', 'hidden'],
    ['<p id="t">text</p>', 'plain'],
  ])('over %s looks %s', (html, look) => {
    document.body.innerHTML = html;
    expect(pointerLookOver(document.getElementById('t'))).toBe(look);
  });

  it('does not start where the fine-pointer query fails (the desktop shell)', () => {
    const matchMedia = vi.fn((query: string) => ({ matches: !query.includes('pointer: fine'), media: query }) as MediaQueryList);
    vi.stubGlobal('matchMedia', matchMedia);
    try {
      expect(startDecorativePointer()).toBeNull();
      expect(document.querySelector('.custom-cursor')).toBeNull();
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('starts on a desktop browser and shows on the first move', () => {
    vi.stubGlobal('matchMedia', (query: string) => ({ matches: query.includes('pointer: fine'), media: query }) as MediaQueryList);
    try {
      const stop = startDecorativePointer();
      const root = document.querySelector('.custom-cursor');
      expect(root?.classList.contains('custom-cursor--shown')).toBe(false);
      window.dispatchEvent(new MouseEvent('mousemove', { clientX: 40, clientY: 50 }));
      expect(root?.classList.contains('custom-cursor--shown')).toBe(true);
      stop?.();
      expect(document.querySelector('.custom-cursor')).toBeNull();
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
