// Console lines of the portal: one line per step, "[Prefix] text". The session token must never reach the
// console; callers never pass it, and every line is scrubbed again here in case a service echoes it back.
import { readLocal } from './storage';
import { localKeys } from './storageKeys';

const jwtShape = /eyJ[A-Za-z0-9_-]*\.[A-Za-z0-9_-]+(?:\.[A-Za-z0-9_-]*)?/g;
const redacted = '[redacted]';

// Pieces shorter than this are too common to be told apart from ordinary text.
const minSecretPiece = 8;

function secretPieces(): string[] {
  const token = (readLocal(localKeys.authToken) ?? '').trim();
  if (!token) return [];
  return [token, ...token.split('.')].filter((piece) => piece.length >= minSecretPiece);
}

export function scrub(text: string): string {
  // The stored token and its parts first (whole token before its parts), then anything shaped like a token.
  let out = text;
  for (const piece of secretPieces()) out = out.split(piece).join(redacted);
  return out.replace(jwtShape, redacted);
}

function scrubValue(value: unknown): unknown {
  if (typeof value === 'string') return scrub(value);
  if (value instanceof Error) {
    const message = scrub(value.message);
    const stack = value.stack === undefined ? undefined : scrub(value.stack);
    if (message === value.message && stack === value.stack) return value;
    const copy = new Error(message);
    copy.name = value.name;
    copy.stack = stack;
    return copy;
  }
  if (value !== null && typeof value === 'object') {
    try {
      return scrub(JSON.stringify(value));
    } catch {
      return '[unprintable]';
    }
  }
  return value;
}

export interface Logger {
  info(...parts: unknown[]): void;
  warn(...parts: unknown[]): void;
  error(...parts: unknown[]): void;
}

/** A logger whose lines start with "[prefix]"; pass `''` for lines whose text already carries its prefix. */
export function logger(prefix: string): Logger {
  const head = prefix ? [`[${prefix}]`] : [];
  return {
    info: (...parts) => console.log(...head, ...parts.map(scrubValue)),
    warn: (...parts) => console.warn(...head, ...parts.map(scrubValue)),
    error: (...parts) => console.error(...head, ...parts.map(scrubValue)),
  };
}
