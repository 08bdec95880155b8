// Dialogs and toasts opened from code (after an await, from a handler far from any JSX). They render in
// their own small root on <body>, created on first use, so no page has to place a host.
import { type ReactNode, useState, useSyncExternalStore } from 'react';
import { createRoot } from 'react-dom/client';
import { Dialog, type DialogOptions } from './Dialog';
import type { DismissReason } from './Modal';
import { Toast, type ToastOptions } from './Toast';

export interface DialogResult {
  isConfirmed: boolean;
  /** How a dialog that was not confirmed closed. */
  dismissReason?: DismissReason;
}

export interface ShowDialogOptions extends DialogOptions {
  /**
   * Runs on confirm before closing. Returning a text (or a promise of one) keeps the dialog open and shows
   * the text as its validation message.
   */
  preConfirm?: () => unknown;
}

export interface DialogHandle {
  /** Closes the dialog; the promise resolves as dismissed with reason "program". */
  close(): void;
  /** Changes what the dialog shows (e.g. a blocking "Cancelling..." turning into its result). */
  update(options: Partial<ShowDialogOptions>): void;
  result: Promise<DialogResult>;
}

interface DialogEntry {
  id: number;
  options: ShowDialogOptions;
  resolve: (result: DialogResult) => void;
}

interface ToastEntry {
  id: number;
  options: ToastOptions;
}

let nextId = 1;
let dialogs: DialogEntry[] = [];
let toasts: ToastEntry[] = [];
const listeners = new Set<() => void>();
let mounted = false;

function emit(): void {
  for (const listener of listeners) listener();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function ensureHost(): void {
  if (mounted || typeof document === 'undefined') return;
  mounted = true;
  const container = document.createElement('div');
  container.setAttribute('data-vellora-overlays', '');
  document.body.appendChild(container);
  createRoot(container).render(<OverlayHost />);
}

function finish(id: number, result: DialogResult): void {
  const entry = dialogs.find((d) => d.id === id);
  if (!entry) return;
  dialogs = dialogs.filter((d) => d.id !== id);
  emit();
  entry.resolve(result);
}

/** Opens a dialog and returns a handle to close or change it; `result` settles when it closes. */
export function openDialog(options: ShowDialogOptions): DialogHandle {
  ensureHost();
  const id = nextId++;
  let resolve!: (result: DialogResult) => void;
  const result = new Promise<DialogResult>((r) => {
    resolve = r;
  });
  dialogs = [...dialogs, { id, options, resolve }];
  emit();
  return {
    result,
    close: () => finish(id, { isConfirmed: false, dismissReason: 'program' }),
    update: (change) => {
      dialogs = dialogs.map((d) => (d.id === id ? { ...d, options: { ...d.options, ...change } } : d));
      emit();
    },
  };
}

/** Opens a dialog and waits until it closes. */
export function showDialog(options: ShowDialogOptions): Promise<DialogResult> {
  return openDialog(options).result;
}

export function closeAllDialogs(): void {
  for (const d of [...dialogs]) finish(d.id, { isConfirmed: false, dismissReason: 'program' });
}

/** Shows a toast; with `exclusive` it replaces the toasts already shown. Returns a function that closes it. */
export function showToast(options: ToastOptions): () => void {
  ensureHost();
  const id = nextId++;
  toasts = options.exclusive ? [{ id, options }] : [...toasts, { id, options }];
  emit();
  return () => dismissToast(id);
}

function dismissToast(id: number): void {
  if (!toasts.some((t) => t.id === id)) return;
  toasts = toasts.filter((t) => t.id !== id);
  emit();
}

export function clearToasts(): void {
  toasts = [];
  emit();
}

const snapshot = () => ({ dialogs, toasts });
let lastSnapshot = snapshot();
function getSnapshot() {
  if (lastSnapshot.dialogs !== dialogs || lastSnapshot.toasts !== toasts) lastSnapshot = snapshot();
  return lastSnapshot;
}

function HostedDialog({ entry }: { entry: DialogEntry }) {
  const [busy, setBusy] = useState(false);
  const [validation, setValidation] = useState<ReactNode>(null);
  const { preConfirm, ...options } = entry.options;
  const confirm = async () => {
    if (preConfirm) {
      setBusy(true);
      try {
        const problem = await preConfirm();
        if (typeof problem === 'string' && problem) {
          setValidation(problem);
          return;
        }
      } finally {
        setBusy(false);
      }
    }
    finish(entry.id, { isConfirmed: true });
  };
  return (
    <Dialog
      {...options}
      open
      confirmDisabled={options.confirmDisabled || busy}
      validationMessage={validation ?? options.validationMessage}
      onConfirm={() => void confirm()}
      onClose={(reason) => finish(entry.id, { isConfirmed: false, dismissReason: reason })}
    />
  );
}

function OverlayHost() {
  const state = useSyncExternalStore(subscribe, getSnapshot, getSnapshot);
  return (
    <>
      {state.dialogs.map((entry) => (
        <HostedDialog key={entry.id} entry={entry} />
      ))}
      {state.toasts.length ? (
        <div className="v-toasts" aria-live="polite">
          {state.toasts.map((t) => (
            <Toast key={t.id} {...t.options} onClose={() => dismissToast(t.id)} />
          ))}
        </div>
      ) : null}
    </>
  );
}
