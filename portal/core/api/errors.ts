// Turning a failed answer into a text fit for the screen, and cleaning per-item validation texts.
import { logger } from './log';
import { isRecord } from './read';

/** Failure of a service operation; `message` is the text for the screen. */
export class ServiceError extends Error {
  readonly status: number;
  constructor(message: string, status: number) {
    super(message);
    this.name = 'ServiceError';
    this.status = status;
  }
}

/**
 * How an operation reads the body of a failed answer:
 * - `full`: `errors` (array joined with ", ", object → value under its first key, else its text), then
 *   `message`, `error`, `title`; a body that is not JSON keeps the default.
 * - `messageFirst`: `message`, else `errors` (array joined, else its text), else the default.
 * - `read`: like `messageFirst` but `errors` only counts as an array (the body was parsed whatever the status).
 * - `statusOnly`: the default text; the body is only logged.
 */
export type ErrorMode = 'full' | 'messageFirst' | 'read' | 'statusOnly';

export function defaultErrorText(status: number, forbiddenText?: string): string {
  return status === 403 && forbiddenText ? forbiddenText : `HTTP error! status: ${status}`;
}

function present(value: unknown): boolean {
  return value !== undefined && value !== null && value !== '';
}

function textForm(value: unknown): string {
  if (typeof value === 'string') return value;
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

function valueText(value: unknown): string {
  return Array.isArray(value) ? value.map(textForm).join(', ') : textForm(value);
}

/** The error text from an already parsed body (`undefined` when the body was empty or not JSON). */
export function errorTextFromBody(body: unknown, mode: ErrorMode, fallback: string): string {
  if (mode === 'statusOnly' || !isRecord(body)) return fallback;
  const { errors, message } = body;
  if (mode === 'full') {
    if (present(errors)) {
      if (Array.isArray(errors)) return errors.map(textForm).join(', ');
      if (isRecord(errors)) {
        const first = Object.keys(errors)[0];
        return first === undefined ? textForm(errors) : valueText(errors[first]);
      }
      return textForm(errors);
    }
    for (const key of ['message', 'error', 'title'] as const) {
      if (present(body[key])) return textForm(body[key]);
    }
    return fallback;
  }
  if (present(message)) return textForm(message);
  if (mode === 'messageFirst' && present(errors)) return valueText(errors);
  if (mode === 'read' && Array.isArray(errors)) return errors.map(textForm).join(', ');
  return fallback;
}

const parseLog = logger('');

/** Reads the failed answer's body as `mode` says and returns the text to fail with. */
export async function errorTextFromResponse(
  response: Response,
  mode: ErrorMode,
  forbiddenText?: string,
  log = parseLog,
): Promise<{ text: string; bodyText: string }> {
  const fallback = defaultErrorText(response.status, forbiddenText);
  let bodyText = '';
  try {
    bodyText = await response.text();
  } catch {
    // An unreadable body keeps the default text.
  }
  if (mode === 'statusOnly') return { text: fallback, bodyText };
  let body: unknown;
  try {
    body = bodyText ? JSON.parse(bodyText) : undefined;
  } catch {
    if (mode === 'full') log.warn('Could not parse error response:', bodyText.slice(0, 200));
    body = undefined;
  }
  return { text: errorTextFromBody(body, mode, fallback), bodyText };
}

/**
 * Cleans texts that list per-item validation failures: drops "Item[3]:" and "ApplicantId=…:" markers
 * (any letter case), then leading colons and spaces. A value that is not text comes back unchanged.
 */
export function cleanErrorText<T>(value: T): T | string {
  if (typeof value !== 'string') return value;
  return value
    .replace(/Item\[\d+\]:?\s*/gi, '')
    .replace(/ApplicantId=[^\s:]*:?\s*/gi, '')
    .replace(/^[:\s]+/, '')
    .trim();
}

/** The text to show for any failure: a service error's text, else the error's message. */
export function errorMessage(error: unknown, fallback = 'Something went wrong'): string {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === 'string' && error) return error;
  return fallback;
}
