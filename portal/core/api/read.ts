// Reading loose service answers, in one place. Features turn every answer into a typed model in their
// `api.ts` with these helpers; components never see `unknown`. Each reader takes the first of several
// field names that is present and usable, because the service spells some fields more than one way.

export type Loose = Record<string, unknown>;

export function isRecord(value: unknown): value is Loose {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The object itself, or an empty one, so that field reads never throw. */
export function asRecord(value: unknown): Loose {
  return isRecord(value) ? value : {};
}

function first<T>(record: unknown, names: readonly string[], pick: (v: unknown) => T | undefined): T | undefined {
  if (!isRecord(record)) return undefined;
  for (const name of names) {
    const picked = pick(record[name]);
    if (picked !== undefined) return picked;
  }
  return undefined;
}

const asText = (v: unknown): string | undefined =>
  typeof v === 'string' ? v : typeof v === 'number' && Number.isFinite(v) ? String(v) : undefined;

const asNumber = (v: unknown): number | undefined => {
  if (typeof v === 'number') return Number.isFinite(v) ? v : undefined;
  if (typeof v === 'string' && v.trim() !== '') {
    const n = Number(v.replace(/,/g, ''));
    return Number.isFinite(n) ? n : undefined;
  }
  return undefined;
};

const asBool = (v: unknown): boolean | undefined => {
  if (typeof v === 'boolean') return v;
  if (v === 1 || v === '1' || v === 'true' || v === 'Y') return true;
  if (v === 0 || v === '0' || v === 'false' || v === 'N') return false;
  return undefined;
};

/**
 * The first field that is neither null nor missing, as it stands (zero, "" and false count as given). For
 * rules that must tell "not sent" from "sent but unreadable"; read the value with the helpers below.
 */
export function present(record: unknown, ...names: string[]): unknown {
  return first(record, names, (v) => (v === null || v === undefined ? undefined : v));
}

/** A value as a finite number (numeric texts with Indian grouping commas count), else undefined. */
export function numberValue(value: unknown): number | undefined {
  return asNumber(value);
}

/** The first field that is a text (numbers read as their text), else undefined. */
export function text(record: unknown, ...names: string[]): string | undefined {
  return first(record, names, asText);
}

/** The first field that is a text that is not blank, else undefined. */
export function filledText(record: unknown, ...names: string[]): string | undefined {
  return first(record, names, (v) => {
    const t = asText(v);
    return t !== undefined && t.trim() !== '' ? t : undefined;
  });
}

/** The first field that is a finite number (numeric texts with Indian grouping commas count), else undefined. */
export function num(record: unknown, ...names: string[]): number | undefined {
  return first(record, names, asNumber);
}

/** The first field that reads as yes or no (true/false, 1/0, "Y"/"N"), else undefined. */
export function bool(record: unknown, ...names: string[]): boolean | undefined {
  return first(record, names, asBool);
}

/** The first field that is a list, else an empty list. */
export function list(record: unknown, ...names: string[]): unknown[] {
  return first(record, names, (v) => (Array.isArray(v) ? v : undefined)) ?? [];
}

/** The first field that is an object, else undefined. */
export function child(record: unknown, ...names: string[]): Loose | undefined {
  return first(record, names, (v) => (isRecord(v) ? v : undefined));
}

/**
 * The list inside an answer envelope: the answer when it is a list, else the first named list at the top,
 * else the first named list inside `data`, else `data` when it is a list.
 */
export function envelopeList(answer: unknown, ...names: string[]): unknown[] {
  if (Array.isArray(answer)) return answer;
  const top = first(answer, names, (v) => (Array.isArray(v) ? v : undefined));
  if (top) return top;
  const data = isRecord(answer) ? answer.data : undefined;
  if (Array.isArray(data)) return data;
  return first(data, names, (v) => (Array.isArray(v) ? v : undefined)) ?? [];
}

/** The `data` member of an answer envelope when it is an object, else the answer itself. */
export function envelopeData(answer: unknown): Loose {
  const data = isRecord(answer) ? answer.data : undefined;
  return isRecord(data) ? data : asRecord(answer);
}

/**
 * A field the service sends as JSON text: the parsed value, an already parsed value as it is, and undefined
 * for blank text or text that does not parse.
 */
export function jsonValue(value: unknown): unknown {
  if (value === null || value === undefined) return undefined;
  if (typeof value !== 'string') return value;
  if (value.trim() === '') return undefined;
  try {
    return JSON.parse(value) as unknown;
  } catch {
    return undefined;
  }
}

/** The texts of a list (numbers read as their text), trimmed, blanks dropped; anything else gives none. */
export function textItems(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const out: string[] = [];
  for (const item of value) {
    const t = asText(item)?.trim();
    if (t) out.push(t);
  }
  return out;
}
