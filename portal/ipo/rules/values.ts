/** Readers for service records: several names and shapes of one field, the first present wins. */

export type IpoRecord = Record<string, unknown>;

/** Present means neither null nor missing; zero and "" count as present. */
export function isPresent(value: unknown): boolean {
  return value !== null && value !== undefined;
}

export function firstPresent(record: unknown, names: readonly string[]): unknown {
  if (!record || typeof record !== 'object') return undefined;
  const r = record as Record<string, unknown>;
  for (const name of names) if (isPresent(r[name])) return r[name];
  return undefined;
}

/** A finite number from a number or a numeric text; anything else is undefined. */
export function finiteNumber(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value === 'string' && value.trim() !== '') {
    const n = Number(value.trim());
    return Number.isFinite(n) ? n : undefined;
  }
  return undefined;
}

/** A non-empty text form of a text or number field. */
export function textOf(value: unknown): string | undefined {
  if (typeof value === 'string') return value.trim() === '' ? undefined : value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return undefined;
}

/** Identity of an IPO across lists: `ipoId`, else `id`, else `symbol`. */
export function ipoIdentity(record: unknown): string | undefined {
  return textOf(firstPresent(record, ['ipoId'])) ?? textOf(firstPresent(record, ['id'])) ?? textOf(firstPresent(record, ['symbol']));
}

function gmpBlock(record: unknown): unknown {
  const block = firstPresent(record, ['gmp']);
  return block && typeof block === 'object' ? block : undefined;
}

/** GMP in rupees per share as delivered (may be any type); the block first, then the top level. */
export function gmpValueRaw(record: unknown): unknown {
  const inBlock = firstPresent(gmpBlock(record), ['gmp_value', 'gmP_value', 'gmpValue']);
  return isPresent(inBlock) ? inBlock : firstPresent(record, ['gmp_value', 'gmpValue', 'gmP_value']);
}

const PCT_NAMES = ['gmP_percentage', 'gmp_percentage', 'gmpPercentage'] as const;

/**
 * GMP percentage as delivered: the top level first, then the block. On a card model the
 * received record (`originalData`) is consulted as well.
 */
export function gmpPercentageRaw(record: unknown): unknown {
  const top = firstPresent(record, PCT_NAMES);
  if (isPresent(top)) return top;
  const inBlock = firstPresent(gmpBlock(record), PCT_NAMES);
  if (isPresent(inBlock)) return inBlock;
  const original = firstPresent(record, ['originalData']);
  if (original && typeof original === 'object') {
    const origTop = firstPresent(original, PCT_NAMES);
    if (isPresent(origTop)) return origTop;
    return firstPresent(gmpBlock(original), PCT_NAMES.slice(0, 2));
  }
  return undefined;
}

/** A GMP block field (`gmP_source`, `gmP_LastUpdated`, `gmpTrendsJson`): the block first, then the top level. */
export function gmpField(record: unknown, name: string): unknown {
  const inBlock = firstPresent(gmpBlock(record), [name]);
  return isPresent(inBlock) ? inBlock : firstPresent(record, [name]);
}
