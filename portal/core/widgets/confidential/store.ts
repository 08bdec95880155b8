// Confidential mode preferences: one store shared by every page (and by code outside React, such as
// exports), persisted under `confidentialModePrefs` after every change.
import { useSyncExternalStore } from 'react';
import { isRecord, localKeys, readLocal, writeLocal } from '../../api';
import { type FieldType, type MaskField, isMaskField, maskText } from './masking';

export interface ConfidentialPrefs {
  enabled: boolean;
  fields: Record<MaskField, boolean>;
  revealEnabled: boolean;
  autoHideSeconds: number;
}

export const prefsKey = localKeys.confidentialModePrefs;
export const defaultAutoHideSeconds = 10;

export function defaultPrefs(): ConfidentialPrefs {
  return {
    enabled: false,
    fields: { name: true, pan: true, demat: true, upi: true },
    revealEnabled: true,
    autoHideSeconds: defaultAutoHideSeconds,
  };
}

export function normaliseAutoHide(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) && n > 0 ? n : defaultAutoHideSeconds;
}

/**
 * The stored record merged over the defaults, `fields` key by key. Values of the wrong type keep their
 * default; a record that does not parse gives the defaults.
 */
export function parsePrefs(raw: string | null): ConfidentialPrefs {
  const prefs = defaultPrefs();
  if (!raw) return prefs;
  let stored: unknown;
  try {
    stored = JSON.parse(raw);
  } catch {
    return prefs;
  }
  if (!isRecord(stored)) return prefs;
  if (typeof stored.enabled === 'boolean') prefs.enabled = stored.enabled;
  if (typeof stored.revealEnabled === 'boolean') prefs.revealEnabled = stored.revealEnabled;
  if (stored.autoHideSeconds !== undefined) prefs.autoHideSeconds = normaliseAutoHide(stored.autoHideSeconds);
  if (isRecord(stored.fields)) {
    for (const key of Object.keys(prefs.fields) as MaskField[]) {
      const value = stored.fields[key];
      if (typeof value === 'boolean') prefs.fields[key] = value;
    }
  }
  return prefs;
}

let prefs: ConfidentialPrefs | undefined;
/** Bumped on every change that can turn masking of some field on or off; revealed values compare it. */
let maskVersion = 0;
const listeners = new Set<() => void>();

function current(): ConfidentialPrefs {
  if (!prefs) prefs = parsePrefs(readLocal(prefsKey));
  return prefs;
}

function update(next: ConfidentialPrefs, maskingChanged: boolean): void {
  prefs = next;
  if (maskingChanged) maskVersion++;
  // A storage that refuses the write keeps the preferences in memory for this run.
  writeLocal(prefsKey, JSON.stringify(next));
  for (const listener of listeners) listener();
}

/** Loads the stored preferences; the frame calls it once at start-up, before the first page shows. */
export function loadConfidentialPrefs(): ConfidentialPrefs {
  prefs = parsePrefs(readLocal(prefsKey));
  maskVersion++;
  for (const listener of listeners) listener();
  return prefs;
}

export const confidentialMode = {
  get prefs(): ConfidentialPrefs {
    return current();
  },
  get maskVersion(): number {
    return maskVersion;
  },
  subscribe(listener: () => void): () => void {
    listeners.add(listener);
    return () => listeners.delete(listener);
  },
  setEnabled(enabled: boolean): void {
    const p = current();
    if (p.enabled !== enabled) update({ ...p, enabled }, true);
  },
  setField(field: MaskField, on: boolean): void {
    const p = current();
    if (p.fields[field] !== on) update({ ...p, fields: { ...p.fields, [field]: on } }, true);
  },
  setRevealEnabled(revealEnabled: boolean): void {
    const p = current();
    if (p.revealEnabled !== revealEnabled) update({ ...p, revealEnabled }, false);
  },
  setAutoHideSeconds(seconds: unknown): void {
    const p = current();
    update({ ...p, autoHideSeconds: normaliseAutoHide(seconds) }, false);
  },
  /** Whether `type` is masked now: the mode is on and the field's switch is on. */
  isMasked(type: FieldType): boolean {
    const p = current();
    return p.enabled && isMaskField(type) && p.fields[type];
  },
  /** `text` as it must appear on screen and in exports now. */
  mask(type: FieldType, text: string): string {
    return confidentialMode.isMasked(type) ? maskText(type, text) : text;
  },
};

interface Snapshot {
  prefs: ConfidentialPrefs;
  maskVersion: number;
}

let snapshot: Snapshot | undefined;

function getSnapshot(): Snapshot {
  const p = current();
  if (!snapshot || snapshot.prefs !== p || snapshot.maskVersion !== maskVersion) snapshot = { prefs: p, maskVersion };
  return snapshot;
}

/** Confidential mode in a component: re-renders on every preference change. */
export function useConfidentialMode() {
  const { prefs: p, maskVersion: version } = useSyncExternalStore(confidentialMode.subscribe, getSnapshot, getSnapshot);
  return {
    ...p,
    maskVersion: version,
    setEnabled: confidentialMode.setEnabled,
    setField: confidentialMode.setField,
    setRevealEnabled: confidentialMode.setRevealEnabled,
    setAutoHideSeconds: confidentialMode.setAutoHideSeconds,
    isMasked: (type: FieldType) => p.enabled && isMaskField(type) && p.fields[type],
    mask: (type: FieldType, text: string) => (p.enabled && isMaskField(type) && p.fields[type] ? maskText(type, text) : text),
  };
}
